// The library's live lists over a real database worker, the missing-rows
// summary and the cached statistics summary.
#include "app/db/streams/library_providers.h"

#include "app/core/background_work_gate.h"
#include "app/db/database_opener.h"
#include "tests/db/db_test_support.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::test;
using namespace std::chrono_literals;

// Fires at once on the next turn of the event loop, whatever the delay.
class ImmediateTimer final : public StreamTimer {
public:
    // The delay is dropped, but the call is still queued and not made directly, so fire never runs
    // inside start and the caller can finish its own work first.
    void start(std::chrono::milliseconds, std::function<void()> fire) override {
        pending_ = true;
        // With context_ as the receiver, Qt drops a call still queued when the timer is destroyed,
        // so the captured this is not used after its end.
        QMetaObject::invokeMethod(
            &context_,
            [this, fire = std::move(fire)] {
                // cancel only clears the flag and leaves the queued call in place, so a cancelled
                // call still arrives and has to stop here.
                if (!pending_) return;
                // Cleared before fire runs, because fire may start the timer again; clearing
                // afterwards would wipe out the new wait.
                pending_ = false;
                fire();
            },
            Qt::QueuedConnection);
    }
    void cancel() override { pending_ = false; }
    bool isPending() const override { return pending_; }

private:
    QObject context_;
    bool pending_ = false;
};

// Processes this thread's events until the condition holds, since queued results arrive only while
// the event loop turns. The condition is tested before the clock, so one that already holds
// returns true at once; after the limit the result is false and the caller's ASSERT_TRUE ends the
// test.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class LibraryLists : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The key has to be in the store before the connection is opened with it.
        storeKey(*store, testKey());
        DatabaseOpenConfig config;
        config.folders.appDataFolder = dir.path();
        config.keyStore = store;
        config.keyReading = instantKeyReading();
        database = std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
        setCurrentDatabase(database);
        // A first statement makes a failed open show up here and not halfway through a test.
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("SELECT 1"); }).has_value());
    }
    // The stream callbacks refer to locals of the test body, which are gone by now. The owner they
    // were tied to is therefore deleted first, then the database is closed, and the current
    // database is cleared last.
    void TearDown() override {
        delete owner;
        (void)closeLibraryDatabase(database);
        setCurrentDatabase(nullptr);
    }
    // The write has finished when this returns. A failed ASSERT in here leaves only this helper,
    // not the test that called it.
    void addMovie(const QString& path, bool missing = false) {
        auto saved = database->run([&](DbSession& session) {
            LibraryMovie movie;
            movie.filePath = path;
            // Takes the part after the last slash: "/films/a.mkv" gives "a.mkv".
            movie.fileName = path.section(QLatin1Char('/'), -1);
            movie.extension = QStringLiteral(".mkv");
            movie.isMissing = missing;
            return saveLibraryMovie(session, movie);
        });
        ASSERT_TRUE(saved.has_value()) << saved.error().message.toStdString();
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeKeyStore> store = std::make_shared<FakeKeyStore>();
    std::shared_ptr<LibraryDatabase> database;
    QObject* owner = new QObject;
};

TEST_F(LibraryLists, AllFilmsFollowTheTableThroughOneOffWorkers) {
    addMovie(QStringLiteral("/films/a.mkv"));
    BackgroundWorkGate gate;
    LibraryStreamContext context{database, &gate, {}, nullptr, [] { return std::make_unique<ImmediateTimer>(); }, {}};
    std::vector<std::size_t> sizes;
    libraryMoviesStream(owner, context, [&](const DbResult<std::vector<LibraryMovie>>& movies) {
        ASSERT_TRUE(movies.has_value()) << movies.error().message.toStdString();
        sizes.push_back(movies->size());
    });
    // The first insert's change notice may still arrive after the first load
    // and bring one more load of one film (even before this wait looks); the
    // list then follows the second.
    ASSERT_TRUE(waitFor([&] { return !sizes.empty(); }));
    addMovie(QStringLiteral("/films/b.mkv"));
    // Waits for the newest size and not for a number of loads, as the loads may come as 1, 2 or as
    // 1, 1, 2.
    ASSERT_TRUE(waitFor([&] { return sizes.back() == 2; }));
    EXPECT_EQ(sizes.front(), 1u);
    EXPECT_LE(sizes.size(), 3u);
}

TEST_F(LibraryLists, WatchedListsRunAgainWhenTheirTableChanges) {
    std::vector<std::size_t> playlists;
    playlistsWatch(owner, database, [&](const DbResult<std::vector<Playlist>>& rows) {
        ASSERT_TRUE(rows.has_value());
        playlists.push_back(rows->size());
    });
    std::vector<std::size_t> roots;
    libraryRootsWatch(owner, database, [&](const DbResult<std::vector<LibraryRoot>>& rows) {
        ASSERT_TRUE(rows.has_value());
        roots.push_back(rows->size());
    });
    // Both first loads must be in before anything is written, or the zero sizes checked below
    // could be missed.
    ASSERT_TRUE(waitFor([&] { return playlists.size() == 1 && roots.size() == 1; }));
    addMovie(QStringLiteral("/films/present.mkv"));
    auto added = database->run([](DbSession& session) {
        // The raw SQL goes along with a notice naming the playlists table, and that is what the
        // playlist watch follows.
        return session.write(
            "INSERT INTO playlists (name, media_type, items_json, item_count, server_links_json) "
            "VALUES ('Evening', 'movie', '[]', 0, '[]')",
            {}, {{QStringLiteral("playlists"), TableChangeKind::Insert}});
    });
    ASSERT_TRUE(added.has_value()) << added.error().message.toStdString();
    ASSERT_TRUE(waitFor([&] { return !playlists.empty() && playlists.back() == 1; }));
    EXPECT_EQ(playlists.front(), 0u);
    // A change of another table does not read the roots again.
    EXPECT_EQ(roots, std::vector<std::size_t>{0});
}

// Days count from a fixed today, and an empty optional is a row without a removal time. The
// earliest time is taken over both lists together.
struct SummaryCase {
    const char* name;
    std::vector<std::optional<int>> episodeDueInDays;
    std::vector<std::optional<int>> movieDueInDays;
    std::optional<int> earliestInDays;
    int without;
    int with;
};
class MissingSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(MissingSummary, CountsRowsWithAndWithoutARemovalTime) {
    const QDateTime today(QDate(2026, 3, 14), QTime(9, 0));
    auto due = [&](const std::optional<int>& days) {
        // Tests whether a value is present, not whether it is zero: 0 gives today itself, and only
        // an empty optional gives no time.
        return days ? std::optional<QDateTime>(today.addDays(*days)) : std::nullopt;
    };
    std::vector<LibraryEpisode> episodes;
    for (const auto& days : GetParam().episodeDueInDays) episodes.emplace_back().removalDueAt = due(days);
    std::vector<LibraryMovie> movies;
    for (const auto& days : GetParam().movieDueInDays) movies.emplace_back().removalDueAt = due(days);
    EXPECT_EQ(summarizeMissingRows(episodes, movies),
              (MissingRowsSummary{due(GetParam().earliestInDays), GetParam().without, GetParam().with}));
}

// In "mixed", the episodes give none and 3 and the films none and 5, so the earliest is 3, with
// two rows lacking a time and two having one.
INSTANTIATE_TEST_SUITE_P(Cases, MissingSummary,
                         ::testing::Values(SummaryCase{"nothing_missing", {}, {}, std::nullopt, 0, 0},
                                           SummaryCase{"film_due_today_wins", {1}, {0}, 0, 0, 2},
                                           SummaryCase{"mixed", {std::nullopt, 3}, {std::nullopt, 5}, 3, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
