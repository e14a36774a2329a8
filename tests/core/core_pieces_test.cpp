/*
 * Tests four core parts: finding the storage problem that covers a path, sharing and ageing
 * storage checks, deleting app state files, and measuring time away. Time comes from a ManualClock
 * that the tests advance by hand, so ages and durations can be compared exactly. The storage-check
 * tests also run the event loop, because a finished check reaches its waiting callers through
 * queued events. The file tests work in a temporary folder and pass in a callback that records the
 * requested waits instead of sleeping.
 */
#include "app/core/app_state_files.h"
#include "app/core/away_clock.h"
#include "app/core/secure_store_file.h"
#include "app/core/storage_check_coordinator.h"
#include "app/core/storage_problem.h"
#include "tests/support/fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;
using vlx::PathStyle;
using vlx::StorageProblem;
using vlx::test::ManualClock;
using vlx::test::writeFile;

// Runs the event loop until `done` holds, for at most five seconds.
template <typename Predicate>
bool processEventsUntil(Predicate done) {
    // A future that never finishes makes this return false in the end, so the ASSERT_TRUE around
    // the call fails instead of the whole run hanging.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met by the last round of events counts even
    // if the deadline has passed.
    return done();
}

// ---- storageProblemForPath -------------------------------------------------

struct ProblemCase {
    const char* path;
    // Index into the fixture's problems list; nullopt means that no listed folder holds the path.
    std::optional<int> problemIndex;
};

class StorageProblemLookup : public ::testing::TestWithParam<ProblemCase> {
protected:
    // The order is part of the test: the table's indices point into this list, and /media/TV
    // stands before its own subfolder so that a path under both shows which entry wins.
    const std::vector<StorageProblem> problems = {
        StorageProblem::forFolder(QStringLiteral("/media/TV"), PathStyle::Posix),
        StorageProblem::forFolder(QStringLiteral("/media/TV/Archive/"), PathStyle::Posix),
        StorageProblem::forFolder(QStringLiteral("D:\\Media\\Films"), PathStyle::Windows),
        StorageProblem::forFolder(QStringLiteral("\\\\nas\\share\\"), PathStyle::Windows),
    };
};

TEST_P(StorageProblemLookup, FindsTheFirstFolderThatHoldsThePath) {
    const std::optional<StorageProblem> found =
        vlx::storageProblemForPath(QString::fromUtf8(GetParam().path), problems);
    if (!GetParam().problemIndex) {
        // The streamed text is evaluated only when the expectation fails, which is when found
        // holds a value, so an empty optional is not dereferenced.
        EXPECT_FALSE(found) << found->folderPath.toStdString();
        return;
    }
    ASSERT_TRUE(found);
    // The four folder paths differ, so comparing folderPath is enough to tell which entry was
    // returned.
    EXPECT_EQ(found->folderPath, problems[*GetParam().problemIndex].folderPath);
}

// A match has to end at a folder boundary: "/media/TV2/e1.mkv" begins with "/media/TV" but not
// with "/media/TV/", so it finds nothing, while "/media/TV" itself matches without a closing
// separator. The ".." row shows that the path is normalised before it is compared.
INSTANTIATE_TEST_SUITE_P(
    Table, StorageProblemLookup,
    ::testing::Values(ProblemCase{"/media/TV", 0}, ProblemCase{"/media/TV/", 0},
                      ProblemCase{"/media/TV/Show/e1.mkv", 0},
                      // The list order decides, not the closest folder.
                      ProblemCase{"/media/TV/Archive/old.mkv", 0}, ProblemCase{"/media/TV/x/../Show/e2.mkv", 0},
                      ProblemCase{"/media/TV2/e1.mkv", std::nullopt}, ProblemCase{"/media/tv/e1.mkv", std::nullopt},
                      ProblemCase{"/media", std::nullopt}, ProblemCase{"", std::nullopt},
                      // Windows-style folders compare without letter case and with either separator.
                      ProblemCase{"d:/media/films/Heat (1995)/heat.mkv", 2}, ProblemCase{"D:\\MEDIA\\FILMS", 2},
                      ProblemCase{"D:\\Media\\Films2\\x.mkv", std::nullopt}, ProblemCase{"\\\\NAS\\Share\\a.mkv", 3}));

TEST(StorageProblem, CanonicalFormsFollowThePathStyle) {
    const StorageProblem posix = StorageProblem::forFolder(QStringLiteral("/media//TV/./"), PathStyle::Posix);
    EXPECT_EQ(posix.canonicalPath, QStringLiteral("/media/TV"));
    EXPECT_EQ(posix.canonicalPathWithSeparator, QStringLiteral("/media/TV/"));
    const StorageProblem root = StorageProblem::forFolder(QStringLiteral("/"), PathStyle::Posix);
    // The root already ends in a separator. Adding another would give "//", which is no prefix of
    // "/anything", and the lookup below would miss.
    EXPECT_EQ(root.canonicalPathWithSeparator, QStringLiteral("/"));
    EXPECT_TRUE(vlx::storageProblemForPath(QStringLiteral("/anything"), {root}));
    // Three steps show in one value: "Shows/.." cancels out, slashes become backslashes, and
    // letters become lower case, giving e:\tv.
    const StorageProblem drive = StorageProblem::forFolder(QStringLiteral("E:/Shows/../TV"), PathStyle::Windows);
    EXPECT_EQ(drive.canonicalPath, QStringLiteral("e:\\tv"));
    EXPECT_EQ(drive.canonicalPathWithSeparator, QStringLiteral("e:\\tv\\"));
    EXPECT_FALSE(vlx::storageProblemForPath(QStringLiteral("/x"), {}));
}

// ---- checkStorageIfStale ----------------------------------------------------

class StorageCheck : public ::testing::Test {
protected:
    ManualClock clock;
    int started = 0;
    // The promise behind the most recently started check. Tests end a check by finishing this
    // promise, and starting another check replaces it.
    std::optional<QPromise<void>> check;
    // Declared last because it uses the clock and its callback uses started and check. Members are
    // destroyed in reverse order, so those three outlive the coordinator.
    vlx::StorageCheckCoordinator coordinator{[this] {
                                                 ++started;
                                                 check.emplace();
                                                 check->start();
                                                 return check->future();
                                             },
                                             clock};
};

TEST_F(StorageCheck, CallsWhileACheckRunsJoinItAndRecentChecksAreNotRepeated) {
    QFuture<void> first = coordinator.checkStorageIfStale();
    QFuture<void> second = coordinator.checkStorageIfStale();
    QFuture<void> direct = coordinator.runStorageCheck();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(coordinator.isChecking());
    EXPECT_FALSE(first.isFinished());
    EXPECT_FALSE(second.isFinished());

    // Time passes before the check ends, which proves that lastFinished holds the moment of the
    // end and not of the start.
    clock.advance(2s);
    check->finish();
    ASSERT_TRUE(processEventsUntil([&] { return first.isFinished(); }));
    EXPECT_TRUE(second.isFinished());
    EXPECT_TRUE(direct.isFinished());
    EXPECT_EQ(coordinator.lastFinished(), clock.steadyNow());

    clock.advance(30s);
    EXPECT_TRUE(coordinator.checkStorageIfStale().isFinished());
    EXPECT_EQ(started, 1);
    // Now 30 s + 30 s = 60 s have passed since the finish. That equals the default minimum age,
    // and the check is repeated only when it is older than that, so started stays at 1.
    clock.advance(30s);
    EXPECT_TRUE(coordinator.checkStorageIfStale().isFinished()) << "exactly the minimum age is still fresh";
    // The same 60 s exceed the 10 s given here, so a second check starts. Its future stays open
    // because nothing finishes the new promise.
    EXPECT_FALSE(coordinator.checkStorageIfStale(10s).isFinished());
    EXPECT_EQ(started, 2);
}

TEST_F(StorageCheck, AFailedCheckCountsAsFinishedAndPassesItsError) {
    QFuture<void> waiting = coordinator.checkStorageIfStale();
    check->setException(std::make_exception_ptr(std::runtime_error("database closed")));
    check->finish();
    ASSERT_TRUE(processEventsUntil([&] { return waiting.isFinished(); }));
    // Waiting on a future rethrows the exception stored in it; isFinished alone would not show
    // that the error reached the caller.
    EXPECT_ANY_THROW(waiting.waitForFinished());
    // A failure records a finish time just as a success does.
    EXPECT_TRUE(coordinator.lastFinished().has_value());
    EXPECT_FALSE(coordinator.isChecking());
}

TEST_F(StorageCheck, ARequestAfterTheCheckEndedStartsANewOneEvenBeforeItsFinishIsDelivered) {
    QFuture<void> first = coordinator.runStorageCheck();
    check->finish();  // the work is done; the watcher's finish is still queued
    EXPECT_FALSE(coordinator.isChecking());
    // This start replaces the promise in check, so the later check->finish() ends the second
    // check.
    QFuture<void> second = coordinator.runStorageCheck();
    EXPECT_EQ(started, 2) << "joining the ended check would bring no new results";
    // Delivering the first check's late finish must complete only the first future. If it also
    // cleared the running state, the second check would be forgotten while still at work and
    // isChecking() would turn false.
    ASSERT_TRUE(processEventsUntil([&] { return first.isFinished(); }));
    EXPECT_FALSE(second.isFinished());
    EXPECT_TRUE(coordinator.isChecking());
    check->finish();
    ASSERT_TRUE(processEventsUntil([&] { return second.isFinished(); }));
}

// ---- deleteAppStateFiles ------------------------------------------------------

const QStringList kStateFiles = {
    QStringLiteral("track_record.json"),          QStringLiteral("processing_history.json"),
    QStringLiteral("review_dismissals.json"),     QStringLiteral("whisper_backend_guard.json"),
    QStringLiteral("whisper_backend_probe.json"), QStringLiteral("compliance_cache.json"),
    QStringLiteral("stats_cache.json"),           QStringLiteral("transcode_analysis_cache.json"),
    QStringLiteral("api_latency.json"),           QStringLiteral("audit_log.json"),
    QStringLiteral(".vlx-bundle-migration"),      QStringLiteral(".vlx-flat-path-migrated"),
};

class AppStateFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Computed from dir, which therefore has to be declared before both folders.
    QString folder = dir.filePath(QStringLiteral("appdata"));
    QString documents = dir.filePath(QStringLiteral("Documents"));
    // The gaps that the deletion asked to wait, in order.
    std::vector<std::chrono::milliseconds> waits;

    // Besides the state files, the folder gets a secure store and a database that must survive.
    // The Documents folder gets its own track_record.json, which must be deleted as well.
    void SetUp() override {
        for (const QString& name : kStateFiles) writeFile(folder, name, "state");
        writeFile(folder, QLatin1String(vlx::kSecureStoreFileName), "secrets");
        writeFile(folder, QStringLiteral("velmora.sqlite"), "db");
        writeFile(documents, QStringLiteral("track_record.json"), "[]");
    }
    bool exists(const QString& name) const { return QFileInfo::exists(QDir(folder).filePath(name)); }
};

TEST_F(AppStateFiles, DeletesTheStateFilesAndKeepsEverythingElse) {
    vlx::deleteAppStateFiles(folder, documents, [&](std::chrono::milliseconds gap) { waits.push_back(gap); });
    for (const QString& name : kStateFiles) EXPECT_FALSE(exists(name)) << name.toStdString();
    EXPECT_TRUE(exists(QLatin1String(vlx::kSecureStoreFileName)));
    EXPECT_TRUE(exists(QStringLiteral("velmora.sqlite")));
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/track_record.json")));
    // The wait callback runs only after a failed attempt, so a clean run asks for no wait.
    EXPECT_TRUE(waits.empty());
}

TEST_F(AppStateFiles, AFileThatResistsIsTriedTenTimesThenLeftWithALogLine) {
    // A folder cannot be removed as a file: every attempt fails.
    QFile::remove(QDir(folder).filePath(QStringLiteral("stats_cache.json")));
    // The regular file of this name had to go first, since a folder cannot be created over it. The
    // result is the inner file, so its parent is the path that the log line must name.
    const QString stuck = writeFile(folder, QStringLiteral("stats_cache.json/inner"), "x");
    const QString stuckPath = QFileInfo(stuck).path();
    bool earlierGone = false;
    bool laterStillThere = false;
    vlx::test::LogCapture log;

    // Runs between attempts, so the flags keep the state of the disk at the last gap. In
    // kStateFiles, compliance_cache.json stands before the stuck name and
    // transcode_analysis_cache.json after it: files go in list order, and a stuck one holds up
    // those behind it.
    vlx::deleteAppStateFiles(folder, documents, [&](std::chrono::milliseconds gap) {
        waits.push_back(gap);
        earlierGone = !exists(QStringLiteral("compliance_cache.json"));
        laterStillThere = exists(QStringLiteral("transcode_analysis_cache.json"));
    });

    // Ten attempts have nine gaps between them; no wait follows the last failure.
    EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>(9, 200ms));
    EXPECT_TRUE(earlierGone);
    EXPECT_TRUE(laterStillThere);
    EXPECT_TRUE(QFileInfo(stuckPath).isDir());
    // Giving up on one file does not end the run: the names behind it are still deleted.
    EXPECT_FALSE(exists(QStringLiteral("transcode_analysis_cache.json")));
    EXPECT_FALSE(exists(QStringLiteral(".vlx-flat-path-migrated")));
    const QStringList lines = log.lines().filter(QStringLiteral("FactoryResetService: "));
    // The ten failures together give one line, not one each.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("FactoryResetService: could not delete ") + stuckPath +
                                    QStringLiteral(" \u2014 ")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" (left for the next launch)")));
}

// ---- AwayClock ----------------------------------------------------------------

TEST(AwayClock, MeasuresFromTheFirstMomentAway) {
    using vlx::TimeAway;
    ManualClock clock;
    vlx::AwayClock away(clock);
    away.windowMinimized();
    clock.advance(10s);
    // Hiding a window that is already minimised neither reports anything nor restarts the count,
    // so the restore below gives 10 s + 5 s = 15 s.
    EXPECT_EQ(away.lifecycleChanged(Qt::ApplicationHidden), std::nullopt);
    clock.advance(5s);
    EXPECT_EQ(away.windowRestored(), (TimeAway{15s, false}));
    // The first restore used up the measurement, and a second one has nothing to report.
    EXPECT_EQ(away.windowRestored(), std::nullopt);

    EXPECT_EQ(away.lifecycleChanged(Qt::ApplicationInactive), std::nullopt);
    clock.advance(3s);
    away.lifecycleChanged(Qt::ApplicationSuspended);
    clock.advance(2s);
    // Counted from the loss of focus, 3 s + 2 s = 5 s. The flag is false because a suspend
    // followed; with a loss of focus alone it would be true.
    EXPECT_EQ(away.lifecycleChanged(Qt::ApplicationActive), (TimeAway{5s, false}));
    // A return to the foreground with nothing measured gives zero and true, not nullopt.
    EXPECT_EQ(away.lifecycleChanged(Qt::ApplicationActive), (TimeAway{0ms, true}));
}

TEST(AwayClock, ARestoreAfterTheForegroundReturnMeasuresNothingMore) {
    using vlx::TimeAway;
    ManualClock clock;
    vlx::AwayClock away(clock);
    away.windowMinimized();
    clock.advance(4s);
    EXPECT_EQ(away.lifecycleChanged(Qt::ApplicationActive), (TimeAway{4s, false}));
    clock.advance(4s);
    // The return to the foreground already reported the 4 s, so this restore gives zero and not 8
    // s. Only the next restore, with no minimise before it, gives nullopt.
    EXPECT_EQ(away.windowRestored(), (TimeAway{0ms, true}));
    EXPECT_EQ(away.windowRestored(), std::nullopt);
}

TEST(AwayClock, ALossOfFocusAloneIsToldApartFromBeingAway) {
    using vlx::TimeAway;
    ManualClock clock;
    vlx::AwayClock away(clock);
    away.lifecycleChanged(Qt::ApplicationInactive);
    clock.advance(7s);
    EXPECT_EQ(away.lifecycleChanged(Qt::ApplicationActive), (TimeAway{7s, true}));
}

TEST(AwayClock, TheNightTheMachineSleptCountsInFull) {
    using vlx::TimeAway;
    ManualClock clock;
    vlx::AwayClock away(clock);
    away.windowMinimized();
    clock.advance(1s);
    // The sleep lies between two waking seconds, so the total is 1 s + 8 h + 1 s. Counting waking
    // time alone would give 2 s.
    clock.suspend(8h);
    clock.advance(1s);
    EXPECT_EQ(away.windowRestored(), (TimeAway{8h + 2s, false}));
}

}  // namespace
