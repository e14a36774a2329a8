/*
 * Exercises automation triggers from the moment they fall due to the outcome they leave behind.
 * Several tests call the description, due-time and file-finding functions directly. The runner
 * tests save triggers in a real database, move a manual clock and ask the runner for a check; it
 * hands files to a scripted sink, which only records them. The outcome is then read back from the
 * trigger's row and, in some tests, from its job in the processing center. Tests about unreadable
 * folders do the listing on a thread with ordinary rights, because root could read the folders
 * anyway.
 */
#include "app/automation/triggers/pipeline_run_sink.h"
#include "app/automation/triggers/pipeline_trigger_runner.h"
#include "app/automation/triggers/pipeline_trigger_store.h"
#include "app/automation/triggers/trigger_file_selection.h"
#include "app/core/processing_center.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/pipeline_templates_triggers.h"
#include "app/db/tables/table_helpers.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/unprivileged_thread.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <utility>

namespace vlx {
namespace {

// Runs nothing: records each file a trigger hands on and answers with the
// status scripted for its name.
class ScriptedRunSink final : public PipelineRunSink {
public:
    // Just the ids 5 and -3 exist here, so a trigger with any other template id, such as 42 below,
    // stands for one whose pipeline is gone.
    std::optional<PipelineTemplateRef> findTemplate(qint64 id) override {
        if (id != 5 && id != -3) return std::nullopt;
        return PipelineTemplateRef{id, QStringLiteral("Tidy")};
    }
    PipelineRunStatus runTemplateOnFile(qint64, const QString& path, const QString& startedBy,
                                        std::stop_token) override {
        // The hook is emptied before it is called, so a check it sets off cannot call it again. It
        // also runs before the lock is taken, since the mutex is not recursive and a nested run
        // would block on it, and before this file is recorded.
        if (duringRun) std::exchange(duringRun, nullptr)();
        std::lock_guard lock(mutex);
        runs << path;
        starters << startedBy;
        // The words are looked for in the whole path, so a folder name containing one of them
        // would script all the files below it. The path is already recorded by now, which means a
        // file that throws still counts as a run.
        if (path.contains(u"handled")) return PipelineRunStatus::handled;
        if (path.contains(u"broken")) return PipelineRunStatus::failed;
        if (path.contains(u"throws")) throw std::runtime_error("the run queue refused it");
        return PipelineRunStatus::succeeded;
    }
    std::mutex mutex;
    QStringList runs;
    QStringList starters;
    std::function<void()> duringRun;  // called once, as the next file starts
};

// Fields not given here keep their defaults, among them a daily cadence. Tests that want a
// schedule due at once therefore date its creation two days back, so that a daily slot has passed
// whatever its time.
PipelineTrigger makeTrigger(PipelineTriggerKind kind, qint64 templateId, const QString& folder,
                            const QDateTime& created) {
    PipelineTrigger trigger;
    trigger.kind = kind;
    trigger.templateId = templateId;
    trigger.folder = folder;
    trigger.createdAt = created;
    return trigger;
}

TEST(PipelineTriggerDescriptions, EachKindReadsAsOneLine) {
    PipelineTrigger daily = makeTrigger(PipelineTriggerKind::Schedule, 1, {}, {});
    // Minutes count from midnight, so 5 reads as 00:05.
    daily.dailyAtMinutes = 5;
    PipelineTrigger hourly = daily;
    hourly.cadence = ScheduleCadence::IntervalHours;
    hourly.intervalHours = 1;
    PipelineTrigger sixHours = hourly;
    sixHours.intervalHours = 6;
    // The folder uses a backslash, and only its last part, DCIM, is shown.
    PipelineTrigger drive = makeTrigger(PipelineTriggerKind::DriveAttached, 1, QStringLiteral("Camera\\DCIM"), {});
    drive.serial = QStringLiteral("ABC123");
    // The copy keeps its serial, yet the label takes its place in the text. With the folder
    // cleared, the part in brackets goes too.
    PipelineTrigger labelled = drive;
    labelled.label = QStringLiteral("Card");
    labelled.folder.clear();
    // The NewFiles cases show that a trailing slash does not hide the folder's name, and that an
    // empty folder stands for the whole library.
    const std::pair<PipelineTrigger, const char*> cases[] = {
        {daily, "Schedule (Daily at 00:05)"},
        {hourly, "Schedule (Every hour)"},
        {sixHours, "Schedule (Every 6 hours)"},
        {drive, "When drive ABC123 is attached (DCIM)"},
        {labelled, "When Card is attached"},
        {makeTrigger(PipelineTriggerKind::NewFiles, 1, QStringLiteral("/m/Inbox/"), {}), "New files in Inbox"},
        {makeTrigger(PipelineTriggerKind::NewFiles, 1, {}, {}), "New files in the library"},
    };
    for (const auto& [trigger, expected] : cases) EXPECT_EQ(triggerDescription(trigger), QString::fromUtf8(expected));
}

TEST(PipelineScheduleDue, DailySlotsAndIntervalsCountFromTheLastFiring) {
    PipelineTrigger daily =
        makeTrigger(PipelineTriggerKind::Schedule, 1, {}, QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    // 180 minutes is 03:00. The trigger was created at 10:00 on 2 March, after that day's slot, so
    // the first one it can fire for is 03:00 on 3 March: 02:59 is too early and 03:00 itself
    // counts.
    daily.dailyAtMinutes = 180;
    EXPECT_FALSE(isScheduleDue(daily, QDateTime(QDate(2026, 3, 2), QTime(23, 59))));
    EXPECT_FALSE(isScheduleDue(daily, QDateTime(QDate(2026, 3, 3), QTime(2, 59))));
    EXPECT_TRUE(isScheduleDue(daily, QDateTime(QDate(2026, 3, 3), QTime(3, 0))));
    // Firing at 03:10 uses up the 03:00 slot, so the rest of that day stays quiet until the slot
    // on 4 March.
    daily.lastFiredAt = QDateTime(QDate(2026, 3, 3), QTime(3, 10));
    EXPECT_FALSE(isScheduleDue(daily, QDateTime(QDate(2026, 3, 3), QTime(22, 0))));
    // Days missed while the program was closed give one run.
    EXPECT_TRUE(isScheduleDue(daily, QDateTime(QDate(2026, 3, 9), QTime(12, 0))));

    // The copy keeps the last firing at 03:10, and intervals count from there rather than from
    // midnight: six hours later is 09:10, with that minute included.
    PipelineTrigger interval = daily;
    interval.cadence = ScheduleCadence::IntervalHours;
    interval.intervalHours = 6;
    EXPECT_FALSE(isScheduleDue(interval, QDateTime(QDate(2026, 3, 3), QTime(9, 9))));
    EXPECT_TRUE(isScheduleDue(interval, QDateTime(QDate(2026, 3, 3), QTime(9, 10))));
}

TEST(PipelineScheduleListing, LinksAreNeverFollowedSoTheWalkStaysInsideAndEnds) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("in"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    test::writeFile(outside, QStringLiteral("Elsewhere.mkv"), "x");
    test::writeFile(folder, QStringLiteral("Season 1/Show.S01E01.mkv"), "x");
    test::writeFile(folder, QStringLiteral(".hidden/Secret.mkv"), "x");
    test::writeFile(folder, QStringLiteral("@eaDir/Thumb.mkv"), "x");
    // This link points back at a folder above it, so a walk that followed it would go round
    // without end. The next two lead out of the tree, one through a folder and one through a file.
    ASSERT_TRUE(QFile::link(folder, folder + QStringLiteral("/Season 1/loop")));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/away")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/Elsewhere.mkv"), folder + QStringLiteral("/Linked.mkv")));
    const auto files = listFolderFiles(folder, kMaxTriggeredBatch);
    ASSERT_TRUE(files);
    // Besides the links, the hidden folder and @eaDir are left out, although both hold a real .mkv
    // file.
    EXPECT_EQ(*files, QStringList{folder + QStringLiteral("/Season 1/Show.S01E01.mkv")});

    // The tree now holds 31 eligible files, but the list ends one past the limit. That extra entry
    // is how a caller tells a batch that is too large from one that is exactly full.
    for (int i = 0; i < 30; ++i) test::writeFile(folder, QStringLiteral("many/%1.mkv").arg(i), "x");
    EXPECT_EQ(listFolderFiles(folder, kMaxTriggeredBatch)->size(), kMaxTriggeredBatch + 1);
}

// Whether the calling thread is refused a folder's entries.
bool refusesListingToThisThread(const QString& folder) {
    // Opening the folder tests the rights the calling thread really has, which permission bits
    // alone would not show for root.
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing) ::closedir(listing);
    return listing == nullptr;
}

TEST(PipelineScheduleListing, AFolderAnywhereInTheTreeThatTheUserCannotReadGivesNoListing) {
    // The empty string closes the listed folder itself, the other one a folder below it. In the
    // second case Season 1 stays readable, yet no partial list may come back.
    for (const char* unreadable : {"", "/Season 2"}) {
        SCOPED_TRACE(unreadable);
        QTemporaryDir dir;
        // Only the folder under test is closed to the user, not the way to it.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString folder = dir.filePath(QStringLiteral("in"));
        test::writeFile(folder, QStringLiteral("Season 1/Show.S01E01.mkv"), "x");
        test::writeFile(folder, QStringLiteral("Season 2/Show.S02E01.mkv"), "x");
        const QString closed = folder + QString::fromUtf8(unreadable);
        // Created after the files, which could not be written into a closed folder, and declared
        // after the directory, so it is gone before that is removed.
        test::UnreadableFolder refused(closed);
        test::LogCapture log;
        test::runAsOrdinaryUser([&] {
            // Checks the setup itself: if this thread could still open the folder, the next
            // expectation would say nothing about refused listings. A failure here leaves only the
            // lambda.
            ASSERT_TRUE(refusesListingToThisThread(closed));
            EXPECT_EQ(listFolderFiles(folder, kMaxTriggeredBatch), std::nullopt);
        });
        // The message names the folder that was asked for and then the one that refused, which
        // differ when a subfolder is closed. The system's reason follows the last colon and is not
        // compared.
        EXPECT_TRUE(log.contains(QStringLiteral("PipelineTriggerRunner: cannot list %1: %2: ").arg(folder, closed)))
            << log.lines().join(u'\n').toStdString();
    }
}

// The runner is given plain pointers to the store, sink, center, settings and clock. It is
// declared last so that it is destroyed before any of them.
class PipelineTriggerRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("appdata"));
        database = test::openTestDatabase(dir.filePath(QStringLiteral("appdata")));
        store = std::make_unique<PipelineTriggerStore>(database, clock);
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")), &clock);
        PipelineTriggerRunner::Parts parts;
        parts.store = store.get();
        parts.pipelines = &sink;
        parts.database = database;
        parts.center = &center;
        parts.settings = settings.get();
        parts.clock = &clock;
        runner = std::make_unique<PipelineTriggerRunner>(std::move(parts));
    }
    // Closes the database while the temporary directory still exists, as the members are destroyed
    // only after this returns.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // A failed save is reported without stopping the test and gives 0, so callers can use the id
    // directly.
    qint64 save(const PipelineTrigger& trigger) {
        auto id = store->saveTrigger(trigger);
        EXPECT_TRUE(id.has_value()) << (id ? "" : id.error().toStdString());
        return id ? *id : 0;
    }
    // Reads the rows again on each call, because the runner writes outcomes to the database and
    // not to the test's own copies. A failed load counts as an empty list and so ends in the same
    // "no trigger" failure.
    PipelineTrigger stored(qint64 id) {
        auto all = store->loadTriggers();
        for (const PipelineTrigger& trigger : all.value_or(std::vector<PipelineTrigger>{})) {
            if (trigger.id == id) return trigger;
        }
        ADD_FAILURE() << "no trigger " << id;
        return {};
    }
    QString folderWith(const QStringList& names, const QString& name = QStringLiteral("drop")) {
        // The path is worked out before the loop, whose variable hides the parameter of the same
        // name. Entries may contain a subfolder, such as Extras/b.mkv.
        const QString folder = dir.filePath(name);
        for (const QString& name : names) test::writeFile(folder, name, "x");
        return folder;
    }

    QTemporaryDir dir;
    // Time stands still at 10:00 on 2 March 2026 until a test advances it, so due times and stored
    // firing times can be compared exactly.
    test::ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0))};
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<PipelineTriggerStore> store;
    std::unique_ptr<SettingsStore> settings;
    ProcessingCenter center{QString(), &clock};
    ScriptedRunSink sink;
    std::unique_ptr<PipelineTriggerRunner> runner;
};

TEST_F(PipelineTriggerRunnerTest, ADueScheduleRunsItsFolderAsOneJobAndSumsUpTheBatch) {
    // Each name scripts one outcome in the sink: success, fallback, failure and exception.
    const QString folder = folderWith({QStringLiteral("a.mkv"), QStringLiteral("b-handled.mkv"),
                                       QStringLiteral("c-broken.mkv"), QStringLiteral("d-throws.mkv")});
    PipelineTrigger schedule = makeTrigger(PipelineTriggerKind::Schedule, 5, folder, clock.now());
    schedule.cadence = ScheduleCadence::IntervalHours;
    schedule.intervalHours = 1;
    const qint64 id = save(schedule);
    // False asks for a pass over the schedules, while true asks for a full one that also looks for
    // new files. Nothing is due yet, as the hour counts from the creation time, which is now.
    runner->requestTriggerCheck(false);
    EXPECT_TRUE(sink.runs.isEmpty());

    clock.advance(std::chrono::hours(1));
    runner->requestTriggerCheck(false);
    // All four files reach the sink: neither a failed run nor one that throws ends the batch.
    EXPECT_EQ(sink.runs.size(), 4);
    EXPECT_EQ(sink.starters.value(0), QStringLiteral("Schedule (Every hour)"));
    const PipelineTrigger after = stored(id);
    // A handled file counts as done and is also named as a fallback, so a and b make 2 done, 1 of
    // them with a fallback. The failed run and the one that threw make 2 failed.
    EXPECT_EQ(after.lastResult, QStringLiteral("2 of 4 done · 1 with a fallback · 2 failed"));
    EXPECT_EQ(after.lastFiredAt, clock.now());

    // The job's id comes from the trigger's id, which lets a test or a caller find it without
    // keeping a handle.
    const auto job = center.findProcessingJob(QStringLiteral("pipeline_trigger_%1").arg(id));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title, QStringLiteral("Tidy · Started by: Schedule (Every hour)"));
    // Two files went through, yet the job as a whole ends as failed. The error gives the share
    // that failed, while the step repeats the full summary stored on the trigger.
    EXPECT_EQ(job->state, ProcessingState::Failed);
    EXPECT_EQ(job->error, QStringLiteral("2 of 4 failed"));
    EXPECT_EQ(job->step, *after.lastResult);
}

TEST_F(PipelineTriggerRunnerTest, BatchesOverTwentyFilesAreSkippedWholeAndSwitchedOffTriggersStayQuiet) {
    QStringList names;
    // Padding to two digits gives f00 to f20, so f20.mkv is the one file over the limit and can be
    // removed by name below.
    for (int i = 0; i < 21; ++i) names << QStringLiteral("f%1.mkv").arg(i, 2, 10, QLatin1Char('0'));
    const QString folder = folderWith(names);
    PipelineTrigger schedule = makeTrigger(PipelineTriggerKind::Schedule, 5, folder, clock.now().addDays(-2));
    const qint64 big = save(schedule);
    // Saving takes the trigger by const reference and cannot write an id back, so this copy still
    // has none and becomes a second row that differs only in being switched off.
    PipelineTrigger off = schedule;
    off.enabled = false;
    const qint64 quiet = save(off);
    runner->requestTriggerCheck(false);
    EXPECT_TRUE(sink.runs.isEmpty());
    // The first 20 files are not run either: the batch is refused as a whole, and the reason is
    // stored on the trigger.
    EXPECT_TRUE(stored(big).lastResult->startsWith(QStringLiteral("Skipped: more than 20 files.")));
    EXPECT_FALSE(stored(quiet).lastResult.has_value());

    QFile::remove(folder + QStringLiteral("/f20.mkv"));
    // A whole day contains one daily slot whatever its time, so the schedule falls due again. With
    // f20 gone the folder holds exactly 20 files, which is still allowed.
    clock.advance(std::chrono::hours(24));
    runner->requestTriggerCheck(false);
    EXPECT_EQ(sink.runs.size(), 20);
    EXPECT_EQ(stored(big).lastResult, QStringLiteral("20 of 20 done"));
}

TEST_F(PipelineTriggerRunnerTest, NewFilesTriggersSayAMissingPipelineOnceAndKeepQuietWithoutNewFiles) {
    const QString folder = dir.filePath(QStringLiteral("outside-library"));
    QDir().mkpath(folder);
    // The sink knows no template 42.
    const qint64 gone = save(makeTrigger(PipelineTriggerKind::NewFiles, 42, folder, clock.now()));
    const qint64 watching = save(makeTrigger(PipelineTriggerKind::NewFiles, 5, folder, clock.now().addSecs(-60)));
    runner->requestTriggerCheck(true);
    EXPECT_EQ(stored(gone).lastResult, QStringLiteral("Skipped: the pipeline this trigger starts no longer exists."));
    const QDateTime firstNote = *stored(gone).lastFiredAt;
    // Finding no new files leaves the row untouched, unlike a schedule over an empty folder, which
    // records that there was nothing to do.
    EXPECT_FALSE(stored(watching).lastFiredAt.has_value());

    test::writeFile(folder, QStringLiteral("New.mkv"), "x");
    clock.advance(std::chrono::minutes(15));
    runner->requestTriggerCheck(true);
    // The clock has moved on by 15 minutes, so an unchanged time shows that the note was not
    // written a second time.
    EXPECT_EQ(*stored(gone).lastFiredAt, firstNote);
    EXPECT_EQ(sink.runs, QStringList{folder + QStringLiteral("/New.mkv")});
    EXPECT_EQ(stored(watching).lastResult, QStringLiteral("1 of 1 done"));
    EXPECT_EQ(sink.starters.value(0), QStringLiteral("New files in outside-library"));
}

TEST_F(PipelineTriggerRunnerTest, ChecksAskedForDuringAPassGiveExactlyOneFullPassMore) {
    const QString outside = dir.filePath(QStringLiteral("outside-library"));
    test::writeFile(outside, QStringLiteral("New.mkv"), "x");
    save(makeTrigger(PipelineTriggerKind::NewFiles, 5, outside, clock.now().addSecs(-60)));
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const qint64 schedule = save(makeTrigger(PipelineTriggerKind::Schedule, 5, empty, clock.now().addDays(-2)));
    // Starts empty so that a hook that never ran cannot pass for one that saw zero runs.
    std::optional<qsizetype> runsWhenAsked;
    // The sink calls this in the middle of a pass, before it records the file. Had either request
    // run a pass on the spot, the list would already hold an entry here.
    sink.duringRun = [&] {
        runner->requestTriggerCheck(false);
        runner->requestTriggerCheck(true);
        runsWhenAsked = sink.runs.size();
    };
    runner->requestTriggerCheck(true);
    // The requests returned at once without a pass of their own; one more
    // pass followed, a full one since one of them asked for that.
    EXPECT_EQ(runsWhenAsked, 0);
    // The sink writes no row to pipeline_runs, so the same file is new again on the second pass.
    // Two runs mean two passes; a pass for each request would have given three.
    EXPECT_EQ(sink.runs.size(), 2);
    EXPECT_EQ(stored(schedule).lastResult, QStringLiteral("Nothing to do: the folder had no files."));
}

TEST_F(PipelineTriggerRunnerTest, AScheduleOverATreeTheUserCannotWhollyReadRunsNothingAndSaysWhy) {
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // a.mkv stays readable throughout, and must still not run once Extras is closed.
    const QString folder = folderWith({QStringLiteral("a.mkv"), QStringLiteral("Extras/b.mkv")});
    PipelineTrigger schedule = makeTrigger(PipelineTriggerKind::Schedule, 5, folder, clock.now());
    schedule.cadence = ScheduleCadence::IntervalHours;
    schedule.intervalHours = 1;
    const qint64 id = save(schedule);
    // The database's worker and the saved schedules' move start as root.
    runner->requestTriggerCheck(false);
    // Makes the hourly schedule due, so that the check below gets as far as listing the folder.
    clock.advance(std::chrono::hours(1));

    test::UnreadableFolder refused(folder + QStringLiteral("/Extras"));
    test::runAsOrdinaryUser([&] {
        ASSERT_TRUE(refusesListingToThisThread(folder + QStringLiteral("/Extras")));
        runner->requestTriggerCheck(false);
    });
    EXPECT_TRUE(sink.runs.isEmpty());
    EXPECT_EQ(
        stored(id).lastResult,
        QStringLiteral("Skipped: VLX could not read the folder. Check it is reachable and that VLX may open it."));
}

TEST_F(PipelineTriggerRunnerTest, APipelineKeepsEightTriggersAndLegacySchedulesMoveOnce) {
    // Fills template -3 up to its limit, which the refusal below gives as 8.
    for (int i = 0; i < kMaxTriggersPerTemplate; ++i)
        save(makeTrigger(PipelineTriggerKind::Schedule, -3, {}, clock.now()));
    // The database is new, so the first trigger saved has id 1. Changing it has to work even
    // though its pipeline is full: only an additional trigger counts against the limit.
    PipelineTrigger changed = stored(1);
    changed.folder = QStringLiteral("/m/Elsewhere");
    EXPECT_TRUE(store->saveTrigger(changed).has_value());
    EXPECT_EQ(stored(1).createdAt, changed.createdAt);
    auto ninth = store->saveTrigger(makeTrigger(PipelineTriggerKind::Schedule, -3, {}, clock.now()));
    ASSERT_FALSE(ninth.has_value());
    EXPECT_EQ(ninth.error(), QStringLiteral("A pipeline can have at most 8 triggers."));

    // The old keys carry the template id and then the field. Template 7 has a daily time past the
    // end of the day, 9 an interval of almost three weeks, and 4 is switched off.
    settings->setString(QStringLiteral("vlx_pipeline_sched_7_mode"), QStringLiteral("dailyAt"));
    settings->setInt(QStringLiteral("vlx_pipeline_sched_7_daily_minutes"), 2000);
    settings->setString(QStringLiteral("vlx_pipeline_sched_7_source_dir"), QStringLiteral("/m/In"));
    settings->setInt(QStringLiteral("vlx_pipeline_sched_9_interval_hours"), 500);
    settings->setString(QStringLiteral("vlx_pipeline_sched_9_mode"), QStringLiteral("intervalHours"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_4_mode"), QStringLiteral("off"));
    settings->setString(QStringLiteral("vlx_pipeline_sched_4_source_dir"), QStringLiteral("/m/Old"));
    auto moved = store->migrateLegacySchedules(*settings);
    ASSERT_TRUE(moved.has_value()) << moved.error().toStdString();
    // Templates 7 and 9 each become a trigger. The one that was off gives none, but its keys are
    // removed like the others.
    EXPECT_EQ(*moved, 2);
    for (const QString& key : settings->keys())
        EXPECT_FALSE(key.startsWith(u"vlx_pipeline_sched_")) << key.toStdString();
    const auto triggers = store->loadTriggers();
    ASSERT_TRUE(triggers.has_value());
    std::map<qint64, PipelineTrigger> byTemplate;
    // The eight triggers of template -3 overwrite one another under a single key, which does no
    // harm as only 7, 9 and 4 are looked at.
    for (const PipelineTrigger& trigger : *triggers) byTemplate[trigger.templateId] = trigger;
    EXPECT_EQ(byTemplate[7].cadence, ScheduleCadence::DailyAt);
    // 2000 minutes is cut to 1439, the last minute of the day, 23:59. In the same way 500 hours
    // becomes 168, one week.
    EXPECT_EQ(byTemplate[7].dailyAtMinutes, 1439);
    EXPECT_EQ(byTemplate[7].folder, QStringLiteral("/m/In"));
    EXPECT_EQ(byTemplate[9].cadence, ScheduleCadence::IntervalHours);
    EXPECT_EQ(byTemplate[9].intervalHours, 168);
    // Asked with contains because the index operator would add an empty entry for 4.
    EXPECT_FALSE(byTemplate.contains(4));
    // With the old keys gone a second move finds nothing, so it can be repeated without making
    // duplicates.
    EXPECT_EQ(*store->migrateLegacySchedules(*settings), 0);
}

TEST_F(PipelineTriggerRunnerTest, ABatchWhoseOutcomeCannotBeWrittenStillEndsItsJob) {
    const QString folder = folderWith({QStringLiteral("a.mkv")});
    const qint64 id = save(makeTrigger(PipelineTriggerKind::Schedule, 5, folder, clock.now().addDays(-2)));
    // The table disappears after the trigger was loaded and its batch has begun, but before the
    // outcome is written.
    sink.duringRun = [&] {
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TABLE pipeline_triggers"); }));
    };
    EXPECT_NO_THROW(runner->requestTriggerCheck(false));
    const auto job = center.findProcessingJob(QStringLiteral("pipeline_trigger_%1").arg(id));
    ASSERT_TRUE(job);
    // The job's state follows the files, and the only one succeeded. The lost write does not turn
    // it into a failure or leave it running.
    EXPECT_EQ(job->state, ProcessingState::Done);
}

TEST_F(PipelineTriggerRunnerTest, ATriggerWhoseResultCannotBeWrittenLeavesTheLaterTriggersTheirTurn) {
    // This folder is never created, so the trigger has no file to hand on and the single run
    // counted below must come from the later one.
    const qint64 stuck = save(
        makeTrigger(PipelineTriggerKind::Schedule, 5, dir.filePath(QStringLiteral("gone")), clock.now().addDays(-2)));
    const qint64 later = save(
        makeTrigger(PipelineTriggerKind::Schedule, 5, folderWith({QStringLiteral("a.mkv")}), clock.now().addDays(-2)));
    // Every write of the first trigger's outcome fails, the one after its failure too.
    ASSERT_TRUE(database->run([stuck](DbSession& session) {
        // The condition limits the refusal to one row, so updates to the other trigger go through
        // as usual.
        return session.execute(QStringLiteral("CREATE TRIGGER refuse_stuck BEFORE UPDATE ON pipeline_triggers "
                                              "WHEN OLD.id = %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                   .arg(stuck)
                                   .toUtf8());
    }));
    EXPECT_NO_THROW(runner->requestTriggerCheck(false));
    EXPECT_FALSE(stored(stuck).lastResult.has_value());
    EXPECT_EQ(sink.runs.size(), 1);
    EXPECT_EQ(stored(later).lastResult, QStringLiteral("1 of 1 done"));
}

TEST_F(PipelineTriggerRunnerTest, LibraryFoldersUseTheIndexAndLeaveOutFilesTheTemplateRanOn) {
    const qint64 since = clock.now().toSecsSinceEpoch();
    const auto exec = [&](const QString& sql, const SqlParams& params) {
        auto done = database->run([&](DbSession& session) { return session.execute(sql.toUtf8(), params); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    };
    // Registering the root makes this folder part of the library, whose files are looked up in the
    // index. The test creates none of these paths on disk.
    exec(QStringLiteral("INSERT INTO library_roots (path, type) VALUES (?, 'TV')"), {QStringLiteral("/lib/TV")});
    const auto episode = [&](const char* path, qint64 addedAt, bool missing = false) {
        exec(QStringLiteral("INSERT INTO library_episodes (file_path, file_name, extension, added_at, is_missing) "
                            "VALUES (?, 'x.mkv', '.mkv', ?, ?)"),
             {QString::fromUtf8(path), addedAt, qint64(missing ? 1 : 0)});
    };
    // Only E01 should remain for /lib/TV: E02 has a run, E03 is marked missing, the Other episode
    // was added 10 seconds before the trigger was created, and /lib/TV-old shares the first
    // letters but is a different folder.
    episode("/lib/TV/Show/S01E02.mkv", since + 20);
    episode("/lib/TV/Show/S01E01.mkv", since + 10);
    episode("/lib/TV/Show/S01E03.mkv", since + 30, true);
    episode("/lib/TV/Other/S01E01.mkv", since - 10);
    episode("/lib/TV-old/Show/S01E04.mkv", since + 40);
    // A run of the same template on E02; one of another template on E01 does not count.
    exec(QStringLiteral("INSERT INTO pipeline_runs (template_id, template_name_snapshot, source_path, current_path, "
                        "started_at) VALUES (5, 'Tidy', '/downloads/x.mkv', ?, 0)"),
         {QStringLiteral("/lib/TV/Show/S01E02.mkv")});
    // Template 6 ran on E01 under both paths, which must not hide it from template 5.
    exec(QStringLiteral("INSERT INTO pipeline_runs (template_id, template_name_snapshot, source_path, current_path, "
                        "started_at) VALUES (6, 'Other', ?, ?, 0)"),
         {QStringLiteral("/lib/TV/Show/S01E01.mkv"), QStringLiteral("/lib/TV/Show/S01E01.mkv")});

    // The creation time equals the base the added_at values are counted from, so it is the line
    // between old and new files.
    PipelineTrigger trigger = makeTrigger(PipelineTriggerKind::NewFiles, 5, QStringLiteral("/lib/TV"), clock.now());
    auto files = newFilesForTrigger(*database, trigger, {5, QStringLiteral("Tidy")}, 21);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(*files, QStringList{QStringLiteral("/lib/TV/Show/S01E01.mkv")});
    // A path that differs only in letter case is another file here.
    EXPECT_FALSE(alreadyRunPaths(*database, {5, QStringLiteral("Tidy")}, {QStringLiteral("/lib/tv/show/s01e02.mkv")})
                     ->contains(QStringLiteral("/lib/tv/show/s01e02.mkv")));
    // Without a folder the whole library counts, the other root's too.
    trigger.folder.clear();
    files = newFilesForTrigger(*database, trigger, {5, QStringLiteral("Tidy")}, 21);
    ASSERT_TRUE(files.has_value());
    // The episode under /lib/TV-old joins the list once no folder limits it, while the missing,
    // older and already run ones stay out.
    EXPECT_EQ(*files,
              (QStringList{QStringLiteral("/lib/TV/Show/S01E01.mkv"), QStringLiteral("/lib/TV-old/Show/S01E04.mkv")}));
}

TEST_F(PipelineTriggerRunnerTest, AnOutsideFolderCountsFilesChangedSinceAndLeavesOutWhatTheTemplateRan) {
    const QString folder =
        folderWith({QStringLiteral("old-copy.mkv"), QStringLiteral("ran.mkv")}, QStringLiteral("outside"));
    test::writeFile(folder, QStringLiteral("Season 1/e1.mkv"), "x");
    // Copied in with its old modification time kept: its change time is now.
    QFile copied(folder + QStringLiteral("/old-copy.mkv"));
    ASSERT_TRUE(copied.open(QIODevice::ReadWrite));
    // A search by modification time would miss this file, as 2001 is long before the cutoff.
    ASSERT_TRUE(copied.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
    copied.close();
    const auto done = database->run([&](DbSession& session) {
        // A built-in template's run has no template id in its row, only the name. The file was
        // moved by the run, so it is the source path that ties the row to ran.mkv.
        return session.execute(
            "INSERT INTO pipeline_runs (template_id, template_name_snapshot, source_path, "
            "current_path, started_at) VALUES (NULL, 'Default Movie', ?, ?, 0)",
            {folder + QStringLiteral("/ran.mkv"), QStringLiteral("/lib/Films/Ran (1985).mkv")});
    });
    ASSERT_TRUE(done.has_value());

    // Taken from the system clock and not the manual one, because the files' change times come
    // from the system.
    const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
    auto files = newFilesOnDisk(*database, folder, 21, hourAgo, {-1, QStringLiteral("Default Movie")});
    ASSERT_TRUE(files.has_value());
    QStringList found = *files;
    // The order in which the disk is walked is not part of the promise. Sorted, "Season 1" comes
    // before "old-copy", as capitals sort first.
    found.sort();
    EXPECT_EQ(found,
              (QStringList{folder + QStringLiteral("/Season 1/e1.mkv"), folder + QStringLiteral("/old-copy.mkv")}));
    // A saved template of another id never ran on it.
    EXPECT_EQ(newFilesOnDisk(*database, folder, 21, hourAgo, {7, QStringLiteral("Default Movie")})->size(), 3);
    EXPECT_TRUE(newFilesOnDisk(*database, folder, 21, QDateTime::currentDateTime().addSecs(3600), {7, {}})->isEmpty());
    // A folder that does not exist gives an empty list here rather than an error.
    EXPECT_TRUE(newFilesOnDisk(*database, dir.filePath(QStringLiteral("gone")), 21, hourAgo, {7, {}})->isEmpty());
}

TEST_F(PipelineTriggerRunnerTest, ADriveTriggerOnlyRecordsThatItDoesNotRunInThisBuild) {
    PipelineTrigger drive = makeTrigger(PipelineTriggerKind::DriveAttached, 5, {}, clock.now());
    drive.serial = QStringLiteral("ABC123");
    const qint64 id = save(drive);
    // An ordinary check passes over drive triggers without a note; the skip is recorded only when
    // one is fired.
    runner->requestTriggerCheck(false);
    EXPECT_FALSE(stored(id).lastResult.has_value());
    runner->fireDriveTrigger(stored(id));
    EXPECT_EQ(stored(id).lastResult, QStringLiteral("Skipped: drive triggers are not available in this build."));
    EXPECT_TRUE(sink.runs.isEmpty());

    // When no write of its outcome goes through, both failures are logged.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute(
            "CREATE TRIGGER refuse_drive BEFORE UPDATE ON pipeline_triggers "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));
    // Capturing starts only now, so it holds nothing from the first, successful firing.
    test::LogCapture log;
    runner->fireDriveTrigger(stored(id));
    EXPECT_TRUE(log.contains(QStringLiteral("PipelineTriggerRunner: drive trigger %1 failed: ").arg(id)));
    EXPECT_TRUE(
        log.contains(QStringLiteral("PipelineTriggerRunner: the outcome of trigger %1 was not saved: ").arg(id)))
        << log.lines().join(u'\n').toStdString();
}

}  // namespace
}  // namespace vlx
