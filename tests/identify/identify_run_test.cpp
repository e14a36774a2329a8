#include "app/core/background_work_gate.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/database_key.h"
#include "app/db/database_opener.h"
#include "app/db/library_database.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/library_identify.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/post_index_jobs.h"
#include "tests/catalog/qt_printing.h"
#include "tests/identify/metadata_cache_fixture.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// Blocks a phase until the test lets it go; every wait is bounded.
class Barrier {
public:
    // Good for one arrival only, because setting a promise twice throws. A phase that can run
    // again must guard this call. If the test never releases, the phase goes on after ten seconds
    // instead of hanging.
    void arriveAndWait() {
        entered_.set_value();
        (void)released_.wait_for(10s);
    }
    // Call this once per barrier, since a promise hands out its future only once.
    bool entered() { return entered_.get_future().wait_for(10s) == std::future_status::ready; }
    void release() { release_.set_value(); }

private:
    std::promise<void> entered_;
    std::promise<void> release_;
    // This initializer uses release_, so release_ has to be declared before it.
    std::shared_future<void> released_ = release_.get_future().share();
};

QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list) out << QString::fromUtf8(name);
    return out;
}

class IdentifyRunTest : public test::MetadataCacheTest {
protected:
    // The identify object goes first because it uses the database and writes to mutex and states
    // through its signal. Members are destroyed in reverse order, so without the reset those two
    // would be gone before it.
    void TearDown() override {
        identify.reset();
        MetadataCacheTest::TearDown();
    }

    // Phases that note their names in the order they ran.
    LibraryIdentifyPhases recordingPhases() {
        LibraryIdentifyPhases phases;
        const auto record = [this](const char* name) {
            // The name is kept as a bare pointer, which is fine for string literals, as they last
            // for the whole program.
            return [this, name](IdentifyRun&) { note(QString::fromUtf8(name)); };
        };
        phases.serverPrePass = record("servers");
        phases.movies = record("movies");
        phases.shows = record("shows");
        phases.videoThumbnails = record("video thumbnails");
        phases.pictureThumbnails = record("picture thumbnails");
        phases.confidence = record("confidence");
        phases.homeVideoBackfill = [this] { note(QStringLiteral("home video backfill")); };
        return phases;
    }

    // Call this before runAndWait(). A second call replaces the object, but ran and states keep
    // what the earlier one recorded.
    LibraryIdentify& make(LibraryIdentifyPhases phases) {
        identify = std::make_unique<LibraryIdentify>(
            LibraryIdentifyServices{settings, gate, *database, refresh, &center}, std::move(phases));
        // A direct connection calls the handler in the thread that emits the signal. No event loop
        // is needed, and no state is still undelivered when the run ends; the lock is there
        // because that thread may not be the test's.
        QObject::connect(
            identify.get(), &LibraryIdentify::stateChanged, identify.get(),
            [this](const LibraryIdentifyState& state) {
                std::lock_guard lock(mutex);
                states.push_back(state);
            },
            Qt::DirectConnection);
        return *identify;
    }

    void runAndWait(bool retryMisses = false) {
        QFuture<void> future = identify->identifyLibrary(retryMisses);
        // The bounded wait comes first, so a stuck run fails here and never reaches the wait
        // below, which has no time limit.
        ASSERT_TRUE(identify->waitForIdle(10s));
        future.waitForFinished();
    }

    void note(const QString& name) {
        std::lock_guard lock(mutex);
        ran.append(name);
    }
    QStringList ranPhases() {
        std::lock_guard lock(mutex);
        return ran;
    }
    // Neighbouring states with the same phase are folded into one entry: servers, movies, movies,
    // shows becomes servers, movies, shows. A phase that comes back later is listed again.
    QStringList shownPhases() {
        std::lock_guard lock(mutex);
        QStringList phases;
        for (const LibraryIdentifyState& state : states)
            if (phases.isEmpty() || phases.last() != state.phase) phases << state.phase;
        return phases;
    }

    qint64 count(const QByteArray& sql) {
        const auto value = database->run([&](DbSession& session) { return session.queryValue(sql); });
        EXPECT_TRUE(value.has_value());
        // As no count is negative, -1 stands for a failed query or a missing value.
        return value && *value ? std::get<qint64>(**value) : -1;
    }
    // One such row is an earlier miss, the thing a retry clears.
    void addAttempt(const QString& key) {
        exec(
            "INSERT INTO identify_attempts (kind, item_key, attempted_at, attempt_count) VALUES ('show', ?, "
            "'2026-12-01T10:00:00.000', 1)",
            {SqlValue(key)});
    }
    void addEpisode(const QString& path, const QString& status, const QString& source, std::optional<qint64> series,
                    std::optional<int> season, std::optional<int> episode) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(QLatin1Char('/'), -1);
        row.extension = QStringLiteral("mkv");
        row.matchStatus = status;
        row.matchSource = source;
        row.seriesTvdbId = series;
        row.season = season;
        row.episode = episode;
        ASSERT_TRUE(saveLibraryEpisode(*database, row).has_value());
    }
    QString statusOf(const QString& path) {
        const auto value = database->run([&](DbSession& session) {
            return session.queryValue("SELECT match_status FROM library_episodes WHERE file_path = ?",
                                      {SqlValue(path)});
        });
        // A failed query or a missing value gives an empty string, which differs from every status
        // used here.
        return value && *value ? std::get<QString>(**value) : QString();
    }

    SettingsStore& settings = stack.settings;
    BackgroundWorkGate gate;
    ProcessingCenter center{QString()};
    // Empty unless a test sets it, which has to happen before make() passes it on.
    std::function<bool(qint64)> refresh;
    std::unique_ptr<LibraryIdentify> identify;
    std::mutex mutex;
    QStringList ran;
    std::vector<LibraryIdentifyState> states;
};

TEST_F(IdentifyRunTest, AnAcceptedRunGoesThroughEveryPhaseInOrderAndEndsDone) {
    make(recordingPhases());
    runAndWait();
    EXPECT_EQ(ranPhases(), names({"home video backfill", "servers", "movies", "shows", "video thumbnails",
                                  "picture thumbnails", "confidence"}));
    // Shown phases and phase bodies do not pair up one to one. The home video backfill runs
    // without a shown name, and "done" has no body behind it.
    EXPECT_EQ(shownPhases(), names({"servers", "movies", "shows", "artwork", "thumbnails", "confidence", "done"}));
    const LibraryIdentifyState end = identify->state();
    EXPECT_FALSE(end.running);
    EXPECT_EQ(end.phase, QStringLiteral("done"));
    EXPECT_FALSE(end.notice.has_value());
    EXPECT_FALSE(identify->isRunning());
    // The entry can still be found after the run, but no longer counts as active.
    const auto entry = center.findProcessingJob(QStringLiteral("identify"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->title, QStringLiteral("Identify library items"));
    EXPECT_FALSE(entry->isActive());
}

TEST_F(IdentifyRunTest, WithNoServiceToAskTheLookUpsArePassedOverAndTheRunEndsSayingWhy) {
    settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), QString());
    make(recordingPhases());
    runAndWait();
    // Only movies and shows are left out. The server pass, the thumbnails and the confidence phase
    // still run, and the run ends as done with a notice, not as a failure.
    EXPECT_EQ(ranPhases(), names({"home video backfill", "servers", "video thumbnails", "picture thumbnails",
                                  "confidence"}));
    const LibraryIdentifyState end = identify->state();
    EXPECT_EQ(end.phase, QStringLiteral("done"));
    EXPECT_EQ(end.notice, QStringLiteral("Nothing was looked up: metadata lookups are off."));
    // The status line beside the controls that start matching tells it.
    EXPECT_EQ(identifyStatusLineText(end.running, end.phase, end.notice.value_or(QString())), *end.notice);
}

TEST_F(IdentifyRunTest, PhasesCountSearchesAndMatchesAndTheProgressTextIsShown) {
    LibraryIdentifyPhases phases = recordingPhases();
    std::optional<ProcessingJob> shown;
    phases.movies = [&](IdentifyRun& run) {
        run.addChecked(3);
        run.addMatched(2);
        run.setProgress(QStringLiteral("3 of 9 films"));
        // The entry is read inside the phase because it is no longer active once the run has
        // ended.
        shown = center.findProcessingJob(QStringLiteral("identify"));
    };
    phases.shows = [](IdentifyRun& run) {
        run.addChecked(1);
        run.setNotice(QStringLiteral("The metadata service is busy; matching will retry later."));
    };
    make(phases);
    runAndWait();
    const LibraryIdentifyState end = identify->state();
    // Counts add up across phases: 3 from the movies and 1 from the shows make 4. The job entry
    // below shows 3, as it was read before the shows began.
    EXPECT_EQ(end.checked, 4);
    EXPECT_EQ(end.matched, 2);
    // The notice set by the shows phase is still there after the later phases have run.
    EXPECT_EQ(end.notice, QStringLiteral("The metadata service is busy; matching will retry later."));
    bool sawProgress = false;
    for (const LibraryIdentifyState& state : states)
        sawProgress |= state.phase == QLatin1String("movies") && state.message == QLatin1String("3 of 9 films");
    EXPECT_TRUE(sawProgress);
    // The running-work list shows the phase's text and the searches so far.
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->step, QStringLiteral("3 of 9 films"));
    EXPECT_EQ(shown->done, 3);
    EXPECT_TRUE(shown->isActive());

    // The next accepted run starts from a fresh record.
    make(recordingPhases());
    runAndWait();
    EXPECT_EQ(identify->state().checked, 0);
    EXPECT_FALSE(identify->state().notice.has_value());
}

TEST_F(IdentifyRunTest, ASecondStartWhileARunGoesOnChangesNothing) {
    Barrier barrier;
    LibraryIdentifyPhases phases = recordingPhases();
    phases.movies = [&](IdentifyRun&) { barrier.arriveAndWait(); };
    make(phases);
    QFuture<void> first = identify->identifyLibrary();
    // From here the movies phase is known to be under way, so the second start really meets a live
    // run.
    ASSERT_TRUE(barrier.entered());
    const LibraryIdentifyState during = identify->state();
    QFuture<void> second = identify->identifyLibrary(true);
    // A refused start returns a future that is already finished, so its caller has nothing to wait
    // for. Comparing the whole state shows that nothing was reset, even with the retry flag set.
    EXPECT_TRUE(second.isFinished());
    EXPECT_EQ(identify->state(), during);
    barrier.release();
    ASSERT_TRUE(identify->waitForIdle(10s));
    first.waitForFinished();
    EXPECT_EQ(ranPhases().count(QStringLiteral("movies")), 0);  // the barrier phase is not a recorder
    EXPECT_EQ(ranPhases().count(QStringLiteral("shows")), 1);
}

TEST_F(IdentifyRunTest, OfflineModeRefusesTheRunAndTouchesNoData) {
    settings.setBool(QStringLiteral("use_online_mode"), false);
    addAttempt(QStringLiteral("Lost Show"));
    // An automatic match with a series but no season is just what the status repair would change.
    // Together with the miss above and the retry flag, it would show if a refused start went on to
    // the repairs.
    addEpisode(QStringLiteral("/tv/a.mkv"), QStringLiteral("Matched"), QStringLiteral("auto"), 7, std::nullopt, 1);
    make(recordingPhases());
    QFuture<void> future = identify->identifyLibrary(true);
    EXPECT_TRUE(future.isFinished());
    EXPECT_EQ(identify->state().phase, QStringLiteral("offline"));
    EXPECT_FALSE(identify->state().running);
    EXPECT_TRUE(ranPhases().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 1);
    EXPECT_EQ(statusOf(QStringLiteral("/tv/a.mkv")), QStringLiteral("Matched"));
    // The version key stays unset too, so the first accepted run still counts as the first.
    EXPECT_FALSE(settings.getInt(QString::fromLatin1(kIdentifyMatcherVersionKey)).has_value());
}

TEST_F(IdentifyRunTest, TheFirstRunEverRetriesEveryMissAndLaterRunsKeepThem) {
    make(recordingPhases());
    {
        test::LogCapture log;
        runAndWait();
        // The line is logged even when there was nothing to clear, which makes the retry visible
        // on an empty table.
        EXPECT_TRUE(log.contains(QStringLiteral("LibraryIdentify: retrying 0 earlier miss(es)")));
    }
    // The stored version marks the first run as done. With it in place, a plain run leaves the two
    // misses added below alone, and only a run started with the retry flag deletes them.
    EXPECT_EQ(settings.getInt(QString::fromLatin1(kIdentifyMatcherVersionKey)), 1);
    addAttempt(QStringLiteral("Lost Show"));
    addAttempt(QStringLiteral("Other Show"));
    {
        test::LogCapture log;
        runAndWait();
        EXPECT_FALSE(log.contains(QStringLiteral("earlier miss")));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 2);
    {
        test::LogCapture log;
        runAndWait(true);
        EXPECT_TRUE(log.contains(QStringLiteral("LibraryIdentify: retrying 2 earlier miss(es)")));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM identify_attempts"), 0);
}

TEST_F(IdentifyRunTest, AutomaticShowOnlyMatchesGoBackToReviewOnce) {
    // With the version already stored, the retry of a first run stays out of this test.
    settings.setInt(QString::fromLatin1(kIdentifyMatcherVersionKey), 1);
    struct Case {
        const char* path;
        const char* status;
        const char* source;
        std::optional<qint64> series;
        std::optional<int> season;
        std::optional<int> episode;
        const char* after;
    };
    // A row goes back only if it was matched automatically, has a series and lacks its season or
    // episode. The first two rows fit. The others are complete, chosen by the user or without a
    // series, so the log speaks of 2.
    const std::vector<Case> cases = {
        {"/tv/no-season.mkv", "Matched", "auto", 7, std::nullopt, 2, "Unidentified"},
        {"/tv/no-episode.mkv", "Matched", "auto", 7, 1, std::nullopt, "Unidentified"},
        {"/tv/whole.mkv", "Matched", "auto", 7, 1, 2, "Matched"},
        {"/tv/user.mkv", "Matched", "user", 7, std::nullopt, std::nullopt, "Matched"},
        {"/tv/no-series.mkv", "Matched", "auto", std::nullopt, std::nullopt, std::nullopt, "Matched"},
    };
    for (const Case& c : cases)
        addEpisode(QString::fromUtf8(c.path), QString::fromUtf8(c.status), QString::fromUtf8(c.source), c.series,
                   c.season, c.episode);
    make(recordingPhases());
    {
        test::LogCapture log;
        runAndWait();
        EXPECT_TRUE(log.contains(QStringLiteral("LibraryIdentify: 2 show-only matches back to review")));
    }
    for (const Case& c : cases) EXPECT_EQ(statusOf(QString::fromUtf8(c.path)), QString::fromUtf8(c.after)) << c.path;
    EXPECT_EQ(settings.getBool(QString::fromLatin1(kIdentifyShowOnlyStatusFixedKey)), true);

    // Once done, it is not done again.
    exec("UPDATE library_episodes SET match_status = 'Matched'");
    runAndWait();
    // The update gave this row its earlier shape again, so the stored key alone keeps it from
    // being changed a second time.
    EXPECT_EQ(statusOf(QStringLiteral("/tv/no-season.mkv")), QStringLiteral("Matched"));
}

TEST_F(IdentifyRunTest, TheRepairKeyIsWrittenEvenWhenNothingNeededRepair) {
    make(recordingPhases());
    test::LogCapture log;
    runAndWait();
    EXPECT_EQ(settings.getBool(QString::fromLatin1(kIdentifyShowOnlyStatusFixedKey)), true);
    // Unlike the line about earlier misses, this one is not logged for a count of zero.
    EXPECT_FALSE(log.contains(QStringLiteral("show-only matches")));
}

TEST_F(IdentifyRunTest, ARunWaitsQueuedWhileOtherJobsHoldBothRunSlots) {
    // Both slots are taken before the start, so the run cannot slip into one before it is seen
    // waiting.
    auto first = gate.acquireRunSlot();
    auto second = gate.acquireRunSlot();
    make(recordingPhases());
    QFuture<void> future = identify->identifyLibrary();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gate.waitingJobLabels().contains(QStringLiteral("Identify and posters")); }, 10000));
    EXPECT_EQ(identify->state().phase, QStringLiteral("queued"));
    EXPECT_TRUE(identify->state().running);
    // The home video backfill does not need the slot, so it may or may not have run by this
    // moment. Any other phase here would mean that the run did not wait.
    EXPECT_TRUE(ranPhases().isEmpty() || ranPhases() == names({"home video backfill"}));
    // One free slot is enough; the second stays taken until the test ends.
    first.release();
    ASSERT_TRUE(identify->waitForIdle(10s));
    future.waitForFinished();
    const QStringList shown = shownPhases();
    ASSERT_GE(shown.size(), 2);
    // Looking from "queued" onwards ignores whatever was shown before it and checks that the
    // server pass comes straight after.
    EXPECT_EQ(shown.mid(shown.indexOf(QStringLiteral("queued")), 2), names({"queued", "servers"}));
    EXPECT_EQ(identify->state().phase, QStringLiteral("done"));
}

TEST_F(IdentifyRunTest, BetweenItemsTheRunLetsAWaitingJobHaveItsSlot) {
    // This takes one slot and the run takes the other, so the job started from the movies phase
    // has to line up.
    auto other = gate.acquireRunSlot();
    std::atomic_bool otherRan{false};
    std::atomic_bool gateOpen{false};
    std::atomic_bool ranWhileRunWaited{false};
    std::thread waiting;
    LibraryIdentifyPhases phases = recordingPhases();
    phases.movies = [&](IdentifyRun& run) {
        waiting = std::thread([&] { gate.runBackgroundJob([&] { otherRan = true; }, QStringLiteral("other job")); });
        // The job must be in line before the run reaches the gate, or there would be nobody to
        // give way to. On a timeout the flags stay false and the checks at the end fail.
        if (!QTest::qWaitFor([&] { return gate.slotWaiterCount() == 1; }, 10000)) return;
        // The run gives up its slot here and gets true back once it may go on. Reading otherRan
        // right afterwards shows that the job ran during this wait and not after the run.
        gateOpen = run.waitAtGate();
        ranWhileRunWaited = otherRan.load();
    };
    make(phases);
    runAndWait();
    // The thread has to be joined before it is destroyed, or the program would be terminated.
    waiting.join();
    EXPECT_TRUE(ranWhileRunWaited);
    EXPECT_TRUE(gateOpen);
    EXPECT_EQ(identify->state().phase, QStringLiteral("done"));
}

TEST_F(IdentifyRunTest, StopDuringTheShowsShowsIdleAtOnceAndSkipsTheRest) {
    Barrier barrier;
    LibraryIdentifyPhases phases = recordingPhases();
    phases.shows = [&](IdentifyRun& run) {
        barrier.arriveAndWait();
        // This arrives after the stop and must not reach the shown state, which already says idle.
        run.setProgress(QStringLiteral("late text"));
    };
    make(phases);
    QFuture<void> future = identify->identifyLibrary();
    ASSERT_TRUE(barrier.entered());
    identify->stop();
    // The phase is still held by the barrier here, so the state changes at the stop itself and not
    // when the run's thread gets round to it.
    EXPECT_FALSE(identify->state().running);
    EXPECT_EQ(identify->state().phase, QStringLiteral("idle"));
    barrier.release();
    ASSERT_TRUE(identify->waitForIdle(10s));
    future.waitForFinished();
    // The list ends with the movies because the shows phase was replaced and records nothing, and
    // the phases after it are skipped.
    EXPECT_EQ(ranPhases(), names({"home video backfill", "servers", "movies"}));
    EXPECT_EQ(identify->state().phase, QStringLiteral("idle"));
    EXPECT_NE(identify->state().message, QStringLiteral("late text"));
    const QStringList shown = shownPhases();
    EXPECT_FALSE(shown.contains(QStringLiteral("artwork")));
    EXPECT_FALSE(shown.contains(QStringLiteral("confidence")));
}

TEST_F(IdentifyRunTest, AStartAfterAStopRunsOnceTheStoppedRunHasEnded) {
    Barrier barrier;
    int showRuns = 0;
    LibraryIdentifyPhases phases = recordingPhases();
    phases.shows = [&](IdentifyRun&) {
        // Only the first run may use the barrier, which works once; the second run passes straight
        // through.
        if (++showRuns == 1) barrier.arriveAndWait();
    };
    make(phases);
    QFuture<void> first = identify->identifyLibrary();
    ASSERT_TRUE(barrier.entered());
    identify->stop();
    QFuture<void> again = identify->identifyLibrary();
    // A start during a live run is refused with a finished future. After a stop it is accepted
    // instead, and it stays pending while the stopped run is still held.
    EXPECT_FALSE(again.isFinished());
    barrier.release();
    again.waitForFinished();
    first.waitForFinished();
    ASSERT_TRUE(identify->waitForIdle(10s));
    EXPECT_EQ(showRuns, 2);
    // The stopped run never got this far, so the single entry belongs to the second run.
    EXPECT_EQ(ranPhases().count(QStringLiteral("confidence")), 1);
    EXPECT_EQ(identify->state().phase, QStringLiteral("done"));
    EXPECT_FALSE(identify->state().running);
}

TEST_F(IdentifyRunTest, AFailingPhaseEndsTheRunWithItsTextAndKeepsItsName) {
    LibraryIdentifyPhases phases = recordingPhases();
    // An exception here ends the run: the phase name stays at shows and the exception's text
    // becomes the notice. The server pass below also throws, but that is only logged and the
    // movies still run.
    phases.shows = [](IdentifyRun&) { throw std::runtime_error("episode table unreadable"); };
    phases.serverPrePass = [](IdentifyRun&) { throw std::runtime_error("server gone"); };
    make(phases);
    test::LogCapture log;
    runAndWait();
    const LibraryIdentifyState end = identify->state();
    EXPECT_FALSE(end.running);
    EXPECT_EQ(end.phase, QStringLiteral("shows"));
    EXPECT_EQ(end.notice, QStringLiteral("episode table unreadable"));
    EXPECT_TRUE(log.contains(QStringLiteral("[LibraryIdentify] server pre-pass failed: server gone")));
    EXPECT_FALSE(ranPhases().contains(QStringLiteral("confidence")));
    EXPECT_TRUE(ranPhases().contains(QStringLiteral("movies")));
}

TEST_F(IdentifyRunTest, AStartThatFailsBeforeItsJobLeavesTheRunFreeToStartAgain) {
    make(recordingPhases());
    // With the database closed, the start fails at its own database work, before the movies phase
    // is reached.
    ASSERT_TRUE(closeLibraryDatabase(database));
    runAndWait();
    // If the running mark were left set, the next start would be refused as though a run were
    // going on.
    EXPECT_FALSE(identify->isRunning());
    EXPECT_FALSE(identify->state().running);
    EXPECT_TRUE(identify->state().notice.has_value());
    EXPECT_FALSE(ranPhases().contains(QStringLiteral("movies")));
    // A later start is accepted and fails the same way rather than being ignored.
    QFuture<void> again = identify->identifyLibrary();
    ASSERT_TRUE(identify->waitForIdle(10s));
    again.waitForFinished();
    EXPECT_FALSE(identify->isRunning());
}

TEST_F(IdentifyRunTest, APausedGateHoldsTheRunAndAStopEndsItWithoutWaiting) {
    // Pausing before the start leaves the run no chance to get past the gate.
    gate.setPaused(true);
    make(recordingPhases());
    QFuture<void> future = identify->identifyLibrary();
    // Waiting for a pause waiter makes sure the stop reaches a run that is already held, not one
    // that has yet to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate.pauseWaiterCount() > 0; }, 10000));
    EXPECT_FALSE(ranPhases().contains(QStringLiteral("movies")));
    identify->stop();
    // The gate is still paused, so going idle within the limit shows that the stop itself wakes
    // the waiting run.
    ASSERT_TRUE(identify->waitForIdle(10s));
    future.waitForFinished();
    EXPECT_FALSE(ranPhases().contains(QStringLiteral("movies")));
    EXPECT_EQ(identify->state().phase, QStringLiteral("idle"));
}

TEST_F(IdentifyRunTest, ThePosterBackfillRefreshesOnlySeriesWithoutAPoster) {
    const auto store = [&](qint64 tvdbId, std::optional<QString> poster) {
        CachedSeriesTableData row;
        row.tvdbId = tvdbId;
        row.name = QStringLiteral("Series %1").arg(tvdbId);
        row.posterUrl = poster;
        ASSERT_TRUE(saveCachedSeries(*database, row).has_value());
    };
    // This one has no poster either, but the id 0 is never asked for.
    store(0, std::nullopt);
    store(11, QStringLiteral("https://img.example/11.jpg"));
    // A poster of spaces alone counts as none, so series 12 is asked for, while 11 is passed over.
    store(12, QStringLiteral("  "));
    store(13, std::nullopt);
    store(14, std::nullopt);
    QList<qint64> asked;
    refresh = [&](qint64 tvdbId) {
        asked << tvdbId;
        // The three ids take different ways: 12 throws, 13 stores a poster, and 14 reports success
        // without storing one.
        if (tvdbId == 12) throw std::runtime_error("service refused");
        if (tvdbId == 13) {
            CachedSeriesTableData row;
            row.tvdbId = 13;
            row.posterUrl = QStringLiteral("https://img.example/13.jpg");
            EXPECT_TRUE(saveCachedSeries(*database, row).has_value());
        }
        return true;
    };
    make(recordingPhases());
    test::LogCapture log;
    // The backfill is called directly, with a run that has no job entry, can never be stopped and
    // drops its state changes.
    IdentifyRun run(gate, nullptr, {}, [](const auto&) {});
    // The result counts series that have a poster afterwards, not calls that returned true: 13
    // counts and 14 does not. The failure of 12 is logged, and the remaining series are still
    // asked for.
    EXPECT_EQ(identify->posterBackfill(run), 1);
    EXPECT_EQ(asked, (QList<qint64>{12, 13, 14}));
    EXPECT_TRUE(log.contains(QStringLiteral("[LibraryIdentify] poster backfill failed for 12: service refused")));
}

TEST_F(IdentifyRunTest, AScanThatAddedFilesStartsARunFromItsFollowUpJobs) {
    settings.setBool(QStringLiteral("onboarding_completed"), true);
    make(recordingPhases());
    PostIndexJobBodies bodies;
    // The run is hooked in as the poster job, so it has to be set before the bodies are handed to
    // the jobs object.
    bodies.findPosters = identifyLibraryJobBody(*identify);
    PostIndexJobs jobs({center, settings, gate, nullptr}, bodies);

    // A scan that added nothing starts no run, so not even the home video backfill is recorded.
    auto nothingNew = jobs.runPostIndexJobs(0, QStringLiteral("/m/TV"));
    ASSERT_TRUE(jobs.waitForIdle(10s));
    nothingNew.waitForFinished();
    EXPECT_TRUE(ranPhases().isEmpty());

    auto added = jobs.runPostIndexJobs(3, QStringLiteral("/m/TV"));
    ASSERT_TRUE(jobs.waitForIdle(10s));
    added.waitForFinished();
    EXPECT_TRUE(ranPhases().contains(QStringLiteral("confidence")));
    // Only the follow-up jobs were waited for, so a finished state here shows that the job lasts
    // until the run has ended and does not merely start it.
    EXPECT_EQ(identify->state().phase, QStringLiteral("done"));
}

}  // namespace
