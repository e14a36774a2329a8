/*
 * Checks the wording, the time estimate and the row widget for a background job, all against one
 * fixed time. The job helpers build their start and end times backwards from that time, so the
 * expected ages and estimates are exact. The table and the estimate test call the text functions
 * directly, and the last test feeds the same kind of jobs to a row and reads its labels and bar.
 */
#include "app/automation/ui/processing_job_row.h"
#include "app/automation/processing/processing_job_text.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/ui_scope.h"

#include "tests/support/fixtures.h"
#include "tests/ui_kit/colour_printing.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using vlx::JobStatusTone;
using vlx::ProcessingJob;
using vlx::ProcessingState;

const QDateTime kNow(QDate(2026, 3, 14), QTime(12, 0, 0));

// Without startedAgoS the start time stays unset, and a running job then gets no estimate. With 60
// the job started at 11:59:00, one minute before kNow.
ProcessingJob job(ProcessingState state, qint64 done, std::optional<qint64> total,
                  std::optional<qint64> startedAgoS = {}, bool percent = false) {
    ProcessingJob j;
    j.title = QStringLiteral("Renaming files");
    j.state = state;
    j.done = done;
    j.total = total;
    j.percent = percent;
    if (startedAgoS) j.startedAt = kNow.addSecs(-*startedAgoS);
    return j;
}

struct JobCase {
    const char* name;
    ProcessingJob job;
    QString progress;
    QString status;
    JobStatusTone tone;
};

class JobText : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobText, ProgressAndStatusLine) {
    const JobCase& c = GetParam();
    EXPECT_EQ(vlx::jobProgressText(c.job), c.progress);
    const vlx::JobStatusLine line = vlx::jobStatusLine(c.job, kNow);
    EXPECT_EQ(line.text, c.status);
    EXPECT_EQ(line.tone, c.tone);
}

// Ended jobs keep the count they reached, 4 of 10. Without agoS the end time stays unset, which
// the "done_without_end" case needs.
ProcessingJob ended(ProcessingState state, std::optional<qint64> agoS) {
    ProcessingJob j = job(state, 4, 10, 4000);
    if (agoS) j.finishedAt = kNow.addSecs(-*agoS);
    return j;
}

// In "estimate", 25 items took 60 s, so the 75 left need 180 s, shown as 3 min. "counted" has no
// start time and shows the bare count. A queued or ended job drops the count from its status line,
// though its progress text still has it. A missing end time leaves the age empty after the
// separator. The lambda turns the case name into the test name, so names must be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JobText,
    ::testing::Values(JobCase{"counted", job(ProcessingState::Running, 7, 20), QStringLiteral("7 of 20"),
                              QStringLiteral("7 of 20"), JobStatusTone::Running},
                      JobCase{"percent", job(ProcessingState::Running, 42, 100, std::nullopt, true),
                              QStringLiteral("42%"), QStringLiteral("42%"), JobStatusTone::Running},
                      JobCase{"no_total", job(ProcessingState::Running, 5, std::nullopt), QStringLiteral("5"),
                              QStringLiteral("5"), JobStatusTone::Running},
                      JobCase{"nothing_yet", job(ProcessingState::Running, 0, std::nullopt), QString(), QString(),
                              JobStatusTone::Running},
                      JobCase{"estimate", job(ProcessingState::Running, 25, 100, 60), QStringLiteral("25 of 100"),
                              QStringLiteral("25 of 100 · about 3 min left"), JobStatusTone::Running},
                      JobCase{"queued", job(ProcessingState::Queued, 0, 10), QStringLiteral("0 of 10"),
                              QStringLiteral("waiting"), JobStatusTone::Muted},
                      JobCase{"failed", ended(ProcessingState::Failed, 3 * 3600), QStringLiteral("4 of 10"),
                              QStringLiteral("failed · 3 h ago"), JobStatusTone::Failed},
                      JobCase{"cancelled", ended(ProcessingState::Cancelled, 12 * 60), QStringLiteral("4 of 10"),
                              QStringLiteral("stopped · 12 min ago"), JobStatusTone::Muted},
                      JobCase{"done_without_end", ended(ProcessingState::Done, std::nullopt), QStringLiteral("4 of 10"),
                              QStringLiteral("done · "), JobStatusTone::Muted}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JobEstimate, NeedsThreeItemsTenSecondsAndWorkLeft) {
    EXPECT_EQ(vlx::estimateJobRemaining(job(ProcessingState::Running, 25, 100, 60), kNow), 180000ms);
    // The four refusals differ from the good case above in one value: 2 items are too few, 9 s are
    // too short, 100 of 100 leaves no work, and a queued job is not moving.
    EXPECT_FALSE(vlx::estimateJobRemaining(job(ProcessingState::Running, 2, 100, 60), kNow));
    EXPECT_FALSE(vlx::estimateJobRemaining(job(ProcessingState::Running, 25, 100, 9), kNow));
    EXPECT_FALSE(vlx::estimateJobRemaining(job(ProcessingState::Running, 100, 100, 60), kNow));
    EXPECT_FALSE(vlx::estimateJobRemaining(job(ProcessingState::Queued, 25, 100, 60), kNow));
    // Both lower limits are inclusive: 3 items in 10 s leave 7, and 10000 ms / 3 * 7 is 23333 ms
    // with the fraction cut off.
    EXPECT_EQ(vlx::estimateJobRemaining(job(ProcessingState::Running, 3, 10, 10), kNow), 23333ms);
    // A count past its total is capped, so 150 of 100 gives 1.0 and not 1.5.
    EXPECT_EQ(vlx::jobProgressFraction(job(ProcessingState::Running, 150, 100)), 1.0);
    // A total of zero yields no fraction, which avoids dividing by it.
    EXPECT_FALSE(vlx::jobProgressFraction(job(ProcessingState::Running, 5, 0)));
}

// One row goes through all the states by setJob, so every state must also undo what the one before
// it showed.
TEST(ProcessingJobRow, ShowsProgressWhileRunningAndTheRightDetail) {
    vlx::test::ManualClock clock(kNow);
    ProcessingJob running = job(ProcessingState::Running, 25, 100, 60);
    running.step = QStringLiteral("Show.S01E02.mkv");
    vlx::ProcessingJobRow row(running, &clock);
    row.show();
    const vlx::AppPalette palette = vlx::paletteOf(&row);
    EXPECT_EQ(row.statusLabel()->text(), QStringLiteral("25 of 100 · about 3 min left"));
    EXPECT_EQ(row.statusLabel()->palette().color(QPalette::WindowText), palette.textPrimaryColor());
    EXPECT_TRUE(row.progressBar()->isVisible());
    EXPECT_EQ(row.progressBar()->value(), 25);
    EXPECT_EQ(row.detailLabel()->fullText(), running.step);

    // The copy keeps the step and the start time, so the hidden detail below comes from the state
    // and not from missing data.
    ProcessingJob queued = running;
    queued.state = ProcessingState::Queued;
    row.setJob(queued);
    EXPECT_EQ(row.statusLabel()->text(), QStringLiteral("waiting"));
    EXPECT_FALSE(row.progressBar()->isVisible());
    EXPECT_FALSE(row.detailLabel()->isVisible());
    // An error brings the detail line back even for a waiting job, where the step alone does not.
    queued.error = QStringLiteral("Disk full");
    row.setJob(queued);
    EXPECT_TRUE(row.detailLabel()->isVisible());

    ProcessingJob failed = running;
    failed.state = ProcessingState::Failed;
    failed.finishedAt = kNow.addSecs(-3 * 3600);
    // The step is still set from the running job, so the error has to replace it. The tags must
    // appear as typed, which is why the label's format is checked too.
    failed.error = QStringLiteral("<b>ffmpeg</b> exited with code 1");
    row.setJob(failed);
    EXPECT_EQ(row.statusLabel()->text(), QStringLiteral("failed · 3 h ago"));
    EXPECT_EQ(row.statusLabel()->palette().color(QPalette::WindowText), palette.destructiveButtonColor());
    EXPECT_EQ(row.detailLabel()->fullText(), *failed.error);
    EXPECT_EQ(row.detailLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.detailLabel()->palette().color(QPalette::WindowText), palette.destructiveButtonColor());

    ProcessingJob unknownTotal = running;
    // With no total there is no fraction to draw; a QProgressBar whose range is 0 to 0 shows a
    // busy bar.
    unknownTotal.total.reset();
    row.setJob(unknownTotal);
    EXPECT_EQ(row.progressBar()->maximum(), 0);  // indeterminate
}

}  // namespace
