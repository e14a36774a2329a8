/*
 * Exercises adding library roots against a real database and the application's providers: a folder
 * added directly, folders kept in the settings and adopted later, and the watcher that follows the
 * roots. The cases build an intake over the fixture's providers, and the first two read the stored
 * rows back with SQL, so they check what was kept and not just what the call returned. Scanning
 * and watching go on after the call, so the cases wait for their effect with events running.
 */
#include "app/catalog/roots/root_watcher.h"
#include "app/core/background_work_gate.h"
#include "app/core/child_processes.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/shell/app_providers.h"
#include "app/shell/first_run_setup.h"
#include "app/shell/library_root_intake.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTest>

namespace {

class LibraryRootIntakeTest : public vlx::test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The base set-up makes the settings, the secrets and the database used here, so it has to
        // run first.
        providers = std::make_unique<vlx::AppProviders>(
            vlx::AppProviders::Services{*settings, secrets.get(), gate, children, clock, appData()});
        providers->db().bindDatabase(database);
    }
    QStringList rootPaths() {
        auto rows = database->run([](vlx::DbSession& s) {
            return s.select<vlx::LibraryRoots>("SELECT * FROM library_roots ORDER BY id");
        });
        QStringList paths;
        // A failed query leaves the list empty; the cases compare it with a list of one folder, so
        // a failure still shows.
        if (rows) {
            for (const auto& row : *rows) paths << row.path;
        }
        return paths;
    }
    qint64 episodeCount() {
        auto n = database->run([](vlx::DbSession& s) { return s.queryValue("SELECT COUNT(*) FROM library_episodes"); });
        // A query that fails or gives no value counts as -1, which cannot be mistaken for an empty
        // table.
        return n && *n ? std::get<qint64>(**n) : -1;
    }

    vlx::BackgroundWorkGate gate;
    vlx::ChildProcesses children;
    vlx::test::ManualClock clock;
    // Declared after the gate, the child processes and the clock, so it is destroyed before them.
    std::unique_ptr<vlx::AppProviders> providers;
};

TEST_F(LibraryRootIntakeTest, ChosenFolderBecomesARootAndIsScanned) {
    QTemporaryDir media;
    vlx::test::writeFile(media.path(), QStringLiteral("Shows/Harbour Lights/Season 01/Harbour Lights S01E01.mkv"));
    const QString tv = QDir(media.path()).filePath(QStringLiteral("Shows"));
    vlx::LibraryServiceRootIntake intake(*providers);
    EXPECT_EQ(intake.addLibraryRoot(tv, vlx::RootKind::Tv), std::nullopt);
    EXPECT_EQ(rootPaths(), QStringList{tv});
    ASSERT_TRUE(QTest::qWaitFor([&] { return episodeCount() == qint64(1); }, 20000));
    // A folder inside a root is refused with a sentence.
    EXPECT_TRUE(intake.addLibraryRoot(tv + QStringLiteral("/Harbour Lights"), vlx::RootKind::Tv).has_value());
}

TEST_F(LibraryRootIntakeTest, FoldersKeptByAnEarlierStartAreTakenIn) {
    QTemporaryDir media;
    const QString films = media.filePath(QStringLiteral("Films"));
    QDir().mkpath(films);
    vlx::PendingLibraryRoots pending(*settings);
    ASSERT_EQ(pending.addLibraryRoot(films, vlx::RootKind::Movie), std::nullopt);
    // A folder inside the first one is refused by the service and reported.
    ASSERT_EQ(pending.addLibraryRoot(films + QStringLiteral("/Classics"), vlx::RootKind::Movie), std::nullopt);

    vlx::LibraryServiceRootIntake intake(*providers);
    const QStringList refused = intake.adoptPendingRoots();
    EXPECT_EQ(rootPaths(), QStringList{films});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().startsWith(films + QStringLiteral("/Classics — ")));
    // The key goes although one of the two folders was refused, so a refused folder is not kept
    // for another try.
    EXPECT_FALSE(settings->contains(QString(vlx::PendingLibraryRoots::kKey)));
}

TEST_F(LibraryRootIntakeTest, TheWatcherFollowsTheRoots) {
    QTemporaryDir media;
    vlx::LibraryServiceRootIntake intake(*providers);
    vlx::LibraryRootWatcher& watcher = providers->library().libraryRootWatcher();
    EXPECT_TRUE(watcher.watchedRootIds().empty());
    ASSERT_EQ(intake.addLibraryRoot(media.path(), vlx::RootKind::Mixed), std::nullopt);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.watchedRootIds().size() == size_t(1); }, 10000));
}

}  // namespace
