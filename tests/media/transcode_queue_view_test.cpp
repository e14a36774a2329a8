// The queue screen's words and decisions, from jobs alone.
#include "app/core/formatters.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/queue/transcode_queue_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace vlx;
using namespace std::chrono_literals;

// The number goes into the path as well, so jobs in one list have distinct inputs. Everything else
// keeps its default, and each test sets just the fields its rule depends on.
TranscodeJob jobOf(int number, TranscodeStatus status) {
    TranscodeJob job;
    job.jobNumber = number;
    job.status = status;
    job.inputPath = QStringLiteral("/films/clip%1.mkv").arg(number);
    return job;
}

// Units are cut, never rounded up: one microsecond short of a minute is still "59s", and one short
// of an hour "59m". Seconds vanish from a minute on, and 3900 seconds become "1h 5m". Zero still
// shows a text.
TEST(TranscodeQueueView, DurationsCutToWholeUnits) {
    const struct {
        std::chrono::microseconds duration;
        const char* shown;
    } cases[] = {
        {59'999'999us, "59s"}, {60'000'000us, "1m"}, {3'599'999'999us, "59m"}, {3'900'000'000us, "1h 5m"},
        {0us, "0s"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatQueueDuration(c.duration), QString::fromLatin1(c.shown));
}

TEST(TranscodeQueueView, ChipAndDetailFollowTheStatus) {
    // Speed is rounded to one decimal, 1.26 to "1.3x". With neither a source duration nor a
    // projected size there is nothing to put in the detail.
    TranscodeJob running = jobOf(1, TranscodeStatus::running);
    running.progress = 0.4;
    running.speed = 1.26;
    // The remaining time comes from the source length, progress and speed: 75% of 3600 seconds is
    // 2700, at double speed 1350 seconds, or 22.5 minutes, shown as "22m".
    TranscodeJob timed = jobOf(2, TranscodeStatus::running);
    timed.progress = 0.25;
    timed.speed = 2.0;
    timed.probedDurationSec = 3600;
    timed.projectedOutputBytes = 1'048'576;
    // Same progress and speed as the job above but without the probed duration and projected size,
    // so the label is the same and the detail is absent rather than filled with a guess.
    TranscodeJob restored = jobOf(3, TranscodeStatus::running);
    restored.progress = 0.25;
    restored.speed = 2.0;
    // The run took 125 seconds, shown as "2m", and half a million bytes on top of a million give
    // "+50%". A larger result is still a success in tone.
    TranscodeJob grew = jobOf(4, TranscodeStatus::completed);
    grew.inputSizeBytes = 1'000'000;
    grew.outputSizeBytes = 1'500'000;
    grew.startedAt = QDateTime::fromSecsSinceEpoch(1000);
    grew.completedAt = QDateTime::fromSecsSinceEpoch(1125);
    // Completion lies before the start, as after a clock change. The "took" part is then dropped
    // instead of showing a negative time, while the sizes stay. The note takes the place of
    // "Done".
    TranscodeJob shrank = jobOf(5, TranscodeStatus::completed);
    shrank.inputSizeBytes = 1'000'000;
    shrank.outputSizeBytes = 500'000;
    shrank.note = QStringLiteral("Replaced");
    shrank.startedAt = QDateTime::fromSecsSinceEpoch(2000);
    shrank.completedAt = QDateTime::fromSecsSinceEpoch(1000);
    // Equal sizes show "0%" with no sign. No times are set either, so the detail holds the sizes
    // alone.
    TranscodeJob same = jobOf(6, TranscodeStatus::completed);
    same.inputSizeBytes = 1'000'000;
    same.outputSizeBytes = 1'000'000;
    // A pending job reads "Queued" like one that is ready, and its estimate is marked with "~" to
    // set it apart from a measured time.
    TranscodeJob waiting = jobOf(7, TranscodeStatus::pending);
    waiting.estimatedEncodeTime = 65min;

    // Expected sizes go through the same formatter as the view, so this test checks how the parts
    // are put together and does not break when the size format changes.
    const QString mb15 = formatByteSize(1'500'000);
    const QString mb1 = formatByteSize(1'000'000);
    const QString kb500 = formatByteSize(500'000);
    const struct {
        TranscodeJob job;
        QString label;
        TranscodeChipTone tone;
        std::optional<QString> detail;
    } cases[] = {
        {running, QStringLiteral("40.0% (1.3x)"), TranscodeChipTone::accent, std::nullopt},
        {timed, QStringLiteral("25.0% (2.0x)"), TranscodeChipTone::accent,
         QStringLiteral("22m · heading for about %1").arg(formatByteSize(1'048'576))},
        {restored, QStringLiteral("25.0% (2.0x)"), TranscodeChipTone::accent, std::nullopt},
        {grew, QStringLiteral("Done"), TranscodeChipTone::success,
         QStringLiteral("took 2m · %1 \u2192 %2 (+50%)").arg(mb1, mb15)},
        {shrank, QStringLiteral("Replaced"), TranscodeChipTone::success,
         QStringLiteral("%1 \u2192 %2 (-50%)").arg(mb1, kb500)},
        {same, QStringLiteral("Done"), TranscodeChipTone::success, QStringLiteral("%1 \u2192 %1 (0%)").arg(mb1)},
        {jobOf(8, TranscodeStatus::completed), QStringLiteral("Done"), TranscodeChipTone::success, std::nullopt},
        {jobOf(9, TranscodeStatus::failed), QStringLiteral("Failed"), TranscodeChipTone::failure, std::nullopt},
        {jobOf(10, TranscodeStatus::cancelled), QStringLiteral("Cancelled"), TranscodeChipTone::muted, std::nullopt},
        {waiting, QStringLiteral("Queued"), TranscodeChipTone::secondary, QStringLiteral("~1h 5m")},
    };
    for (const auto& c : cases) {
        const TranscodeJobStatusView view = transcodeJobStatusView(c.job);
        // The job number is printed on a mismatch; it is unique across the rows, so it names the
        // failing one.
        EXPECT_EQ(view.label, c.label) << c.job.jobNumber;
        EXPECT_EQ(view.tone, c.tone) << c.job.jobNumber;
        EXPECT_EQ(view.detail, c.detail) << c.job.jobNumber;
    }
}

TEST(TranscodeQueueView, CountLineAndFinishedSectionFollowTheGroups) {
    // A cancelled job counts as finished but not as failed. What opens the section in its row is
    // the partial file it left, which still needs a decision from the user.
    TranscodeJob partial = jobOf(4, TranscodeStatus::cancelled);
    partial.partialOutputPath = QStringLiteral("/films/.vlx-trash/clip_transcoding.mkv");
    const struct {
        std::vector<TranscodeJob> jobs;
        QString line;
        bool open;
    } cases[] = {
        {{jobOf(1, TranscodeStatus::running)}, QStringLiteral("1 to do"), false},
        {{jobOf(1, TranscodeStatus::failed), jobOf(2, TranscodeStatus::failed), jobOf(3, TranscodeStatus::completed)},
         QStringLiteral("0 to do  ·  3 finished  ·  2 failed"), true},
        {{jobOf(1, TranscodeStatus::queued), jobOf(3, TranscodeStatus::completed)},
         QStringLiteral("1 to do  ·  1 finished"), false},
        {{jobOf(1, TranscodeStatus::queued), partial}, QStringLiteral("1 to do  ·  1 finished"), true},
    };
    // Failed jobs are counted twice, inside "finished" and again on their own, and a group with no
    // jobs is left out, except "to do", which shows even at 0. A failure or a leftover file opens
    // the section; completed jobs alone keep it closed.
    for (const auto& c : cases) {
        EXPECT_EQ(transcodeQueueCountLine(c.jobs), c.line);
        EXPECT_EQ(finishedSectionOpenByDefault(c.jobs), c.open) << c.line.toStdString();
    }
}

TEST(TranscodeQueueView, SelectAllIsMixedUntilEverySelectableJobIsChosen) {
    // The running job cannot be selected, so it is left out of the set and "all" can be reached
    // without it.
    const std::vector<TranscodeJob> jobs{jobOf(1, TranscodeStatus::running), jobOf(2, TranscodeStatus::queued),
                                         jobOf(3, TranscodeStatus::failed)};
    const QSet<int> selectable = selectableJobNumbers(jobs);
    EXPECT_EQ(selectable, (QSet<int>{2, 3}));
    // Three states share one optional: false for none chosen, true for all, and empty for mixed.
    // False is spelled out as an optional because a caller must not confuse it with the empty
    // value.
    EXPECT_EQ(transcodeSelectAllState({}, selectable), std::optional<bool>(false));
    EXPECT_EQ(transcodeSelectAllState({2}, selectable), std::nullopt);
    EXPECT_EQ(transcodeSelectAllState({2, 3}, selectable), std::optional<bool>(true));
}

TEST(TranscodeQueueView, PartialOutputStripNamesTheFileByWhereItIs) {
    // The two paths differ in their last part on purpose: the partial file is named "(2)" and the
    // output is not, so each text below shows which path its name was taken from.
    TranscodeJob job = jobOf(1, TranscodeStatus::cancelled);
    job.outputPath = QStringLiteral("/films/clip_transcoding.mkv");
    job.partialOutputPath = QStringLiteral("/films/.vlx-trash/2026/clip_transcoding (2).mkv");
    job.partialOutputBytes = 2048;
    // The same job is passed both times, so the flag alone picks the wording. In the trash the
    // file goes by its original output name, without the number it carries there.
    const PartialOutputStripView trashed = partialOutputStripView(job, true);
    EXPECT_EQ(trashed.text, QStringLiteral("The unfinished file went to the trash: clip_transcoding.mkv · %1")
                                .arg(formatByteSize(2048)));
    EXPECT_EQ(trashed.deleteLabel, QStringLiteral("Delete now"));
    EXPECT_EQ(trashed.keepLabel, QStringLiteral("Leave it"));
    // Outside the trash the text shows the name really on disk, "(2)" included, so that the user
    // can find the file.
    const PartialOutputStripView beside = partialOutputStripView(job, false);
    EXPECT_EQ(beside.text, QStringLiteral("Partial output: clip_transcoding (2).mkv · %1").arg(formatByteSize(2048)));
    EXPECT_EQ(beside.deleteLabel, QStringLiteral("Delete"));
    EXPECT_EQ(beside.keepLabel, QStringLiteral("Keep"));
}

TEST(TranscodeQueueView, TextsCountTheirJobs) {
    // Noun and verb both change with the count, "job is" against "jobs are", so the sentence
    // cannot be made by swapping the number alone.
    EXPECT_EQ(waitingBannerTitle(1), QStringLiteral("1 job is waiting to run"));
    EXPECT_EQ(waitingBannerTitle(3), QStringLiteral("3 jobs are waiting to run"));
    EXPECT_EQ(partialFilesQuestion(1, 1'048'576),
              QStringLiteral("1 job has a partial output file on disk (%1 total). Delete the files too, or leave "
                             "them where they are?")
                  .arg(formatByteSize(1'048'576)));
    // Only the opening is compared, since the plural changes just that part and the full sentence
    // is covered above.
    EXPECT_TRUE(partialFilesQuestion(2, 10).startsWith(QStringLiteral("2 jobs have a partial")));
    TranscodeJob windows = jobOf(1, TranscodeStatus::queued);
    // Forward and back slashes are mixed in one path. On Linux a backslash is an ordinary file
    // name character to Qt, so cutting at "/" alone would show "Films\clip.mkv".
    windows.inputPath = QStringLiteral("/mnt/share/Films\\clip.mkv");
    EXPECT_EQ(transcodeJobShownName(windows), QStringLiteral("clip.mkv"));
}

TEST(TranscodeQueueView, TheLoadReadoutNeedsARunningJobAndAProfileStillKnown) {
    // The row asks for processor encoding, and the job below refers to it by id 7. The verdict is
    // built from the job together with the profile found this way.
    TranscodeProfileRow custom;
    custom.id = 7;
    custom.name = QStringLiteral("Mine");
    custom.useGpuAcceleration = false;
    const std::vector<TranscodeProfileRow> rows{custom};
    TranscodeJob running = jobOf(1, TranscodeStatus::running);
    running.speed = 2.0;
    running.profileId = 7;
    // The lookup is asserted first, so a missing profile stops the test here and is not mistaken
    // for a wrong verdict.
    ASSERT_TRUE(transcodeJobProfile(running, rows).has_value());
    const auto verdict = transcodeJobLoadVerdict(running, transcodeJobProfile(running, rows));
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(verdict->shortText(), QStringLiteral("Limited by CPU encoding"));

    // A profile that asks for the graphics card judged by the encoder the run
    // really took: the processor's, on a machine without a card's encoder.
    std::vector<TranscodeProfileRow> gpuRows = rows;
    // Only this flag differs from the first row, so any change in the verdicts below comes from it
    // and from the job's own encodesOnGpu.
    gpuRows.front().useGpuAcceleration = true;
    TranscodeJob onProcessor = running;
    onProcessor.encodesOnGpu = false;
    EXPECT_EQ(transcodeJobLoadVerdict(onProcessor, transcodeJobProfile(onProcessor, gpuRows))->shortText(),
              QStringLiteral("Limited by CPU encoding"));
    TranscodeJob onCard = running;
    // Same profile and the same speed as the job before; only the encoder used differs, and the
    // verdict moves with it.
    onCard.encodesOnGpu = true;
    EXPECT_EQ(transcodeJobLoadVerdict(onCard, transcodeJobProfile(onCard, gpuRows))->shortText(),
              QStringLiteral("Limited by the hardware encoder"));

    // No rows are passed to the lookup, so built-in profiles are found by id without being stored
    // in the table.
    const TranscodeProfile builtIn = builtInTranscodeProfiles().front();
    TranscodeJob onBuiltIn = running;
    onBuiltIn.profileId = builtIn.id;
    EXPECT_EQ(transcodeJobProfile(onBuiltIn, {})->name, builtIn.name);

    TranscodeJob deleted = running;
    // Id 8 matches no row, as when a profile is removed while its job remains. The missing profile
    // is passed straight on and gives no verdict, so callers need no check in between.
    deleted.profileId = 8;
    EXPECT_FALSE(transcodeJobProfile(deleted, rows).has_value());
    EXPECT_FALSE(transcodeJobLoadVerdict(deleted, transcodeJobProfile(deleted, rows)).has_value());
    // Its profile is still found; the status alone withholds the verdict, even though a speed is
    // left on the job.
    TranscodeJob waiting = running;
    waiting.status = TranscodeStatus::queued;
    EXPECT_FALSE(transcodeJobLoadVerdict(waiting, transcodeJobProfile(waiting, rows)).has_value());
}

}  // namespace
