#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/db_session.h"
#include "app/shell/app_providers.h"
#include "app/trash/trash_service.h"
#include "app/views/dashboard/stats/stats_summary_state.h"
#include "app/views/views_provider.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QTest>

namespace {

class DashboardFiguresRefreshTest : public vlx::test::ShellFixture {
protected:
    std::unique_ptr<vlx::AppProviders> makeProviders() {
        auto providers = std::make_unique<vlx::AppProviders>(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
        return providers;
    }

    qint64 addFilm(const QString& path) {
        const auto added = database->run([&](vlx::DbSession& session) -> vlx::DbResult<qint64> {
            auto written = session.execute(
                "INSERT INTO library_movies (file_path, file_name, extension, title) VALUES (?, ?, 'mkv', 'Film')",
                {path, QFileInfo(path).fileName()});
            if (!written) return tl::make_unexpected(written.error());
            auto id = session.queryValue("SELECT id FROM library_movies WHERE file_path = ?", {path});
            if (!id) return tl::make_unexpected(id.error());
            return std::get<qint64>(**id);
        });
        return added ? *added : -1;
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
};

// Nothing but the trash changes the library here, so the figures can only
// follow when the trash's own changes ask for them.
TEST_F(DashboardFiguresRefreshTest, FilmCountFollowsAMoveToTheTrash) {
    const QString film = vlx::test::writeFile(dir.filePath(QStringLiteral("films")), QStringLiteral("Film.mkv"),
                                              QByteArrayLiteral("film"));
    const qint64 id = addFilm(film);
    ASSERT_GT(id, 0);
    const auto providers = makeProviders();
    vlx::StatsSummaryState& summary = providers->views().statsSummary();
    const auto filmsShown = [&](qint64 films) {
        return QTest::qWaitFor([&] { return summary.read() && summary.read()->movieCount == films; }, 10000);
    };
    ASSERT_TRUE(filmsShown(1));

    vlx::TrashMoveOptions options;
    options.extraDetails = {
        {"libraryRow",
         {{"table", "movie"},
          {"row", {{"id", id}, {"file_path", film.toStdString()}, {"file_name", "Film.mkv"}, {"extension", "mkv"}}}}}};
    const auto trashed = vlx::moveToTrash(*database, film, options);
    ASSERT_TRUE(trashed && *trashed);
    EXPECT_TRUE(filmsShown(0));
}

}  // namespace
