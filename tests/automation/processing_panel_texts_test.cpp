/*
 * Checks the wording shown for background work: the status chip, the lines for lanes and worker
 * slots, and the panel's whole content. The panel is put together from a job list, a snapshot of
 * the work gate, lane snapshots and two numbers, the files read at once and the processor cores.
 * Most tests pass in values made by hand, while the last takes its snapshots from real lanes.
 * Reasons for slowness are read by position, so their order matters as well as their text.
 */
#include "app/automation/processing/processing_panel_texts.h"

#include "app/automation/pipelines/pipeline_lanes.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The finish time is set only for a minute above 0, so active jobs can leave it out. The value is
// a minute within nine o'clock and has to stay below 60.
ProcessingJob panelJob(const char* id, ProcessingState state, int finishedMinute = 0) {
    ProcessingJob job;
    job.id = QString::fromLatin1(id);
    job.title = job.id;
    job.state = state;
    if (finishedMinute > 0) job.finishedAt = QDateTime(QDate(2026, 3, 1), QTime(9, finishedMinute));
    return job;
}

TEST(ProcessingChipTexts, TheChipReadsIdleProcessingOrPaused) {
    // Background work is paused here, yet with a count of zero the chip reads idle: a pause shows
    // only when something is waiting for it to end.
    EXPECT_EQ(processingChipState(0, true),
              (ProcessingChipState{ProcessingChipState::Icon::idle, QStringLiteral("Idle"),
                                   QStringLiteral("Processing — nothing running"), 0}));
    EXPECT_EQ(processingChipState(3, true),
              (ProcessingChipState{ProcessingChipState::Icon::paused, QStringLiteral("Paused"),
                                   QStringLiteral("Paused — 3 waiting; resume from the panel"), 3}));
    EXPECT_EQ(processingChipState(2, false).tooltip, QStringLiteral("Processing — 2 running"));
}

TEST(ProcessingPanelTexts, LaneAndSlotLinesNameTheirLabels) {
    EXPECT_EQ(
        pipelineLaneLine({QStringLiteral("transcode"), 1, {QStringLiteral("Film.mkv")}, {QStringLiteral("Other.mkv")}}),
        QStringLiteral("Pipeline transcode slots: 1 of 1 busy (Film.mkv) · waiting: Other.mkv"));
    // Two holders against a limit of 1 would read oddly as "2 of 1", so the line changes its form.
    // With nobody waiting, that part is dropped.
    EXPECT_EQ(
        pipelineLaneLine({QStringLiteral("transcode"), 1, {QStringLiteral("A.mkv"), QStringLiteral("B.mkv")}, {}}),
        QStringLiteral("Pipeline transcode slots: 2 busy, limit lowered to 1 (A.mkv, B.mkv)"));
    // The lane's key is turned into words, and an empty list of holders leaves out the brackets.
    EXPECT_EQ(pipelineLaneLine({QStringLiteral("subtitle_generate"), 2, {}, {QStringLiteral("C.mkv")}}),
              QStringLiteral("Pipeline subtitle generation slots: 0 of 2 busy · waiting: C.mkv"));
    WorkGateSnapshot gate;
    gate.running = {QStringLiteral("Library rescan")};
    gate.waiting = {QStringLiteral("Duplicate scan"), QStringLiteral("Trash cleanup")};
    EXPECT_EQ(workerSlotsLine(gate),
              QStringLiteral("Worker slots: 1 of 2 busy (Library rescan) · waiting: Duplicate scan, Trash cleanup"));
}

TEST(ProcessingPanelTexts, OnlyFinishedJobsShowTwelveRecentAndNoSlowSection) {
    std::vector<ProcessingJob> jobs;
    // The minutes run from 59 down to 40, so each of the 20 jobs has a finish time and the newest
    // comes first.
    for (int i = 1; i <= 20; ++i) jobs.push_back(panelJob("done", ProcessingState::Done, 60 - i));
    const ProcessingPanelContent quiet = processingPanelContent(jobs, {}, {}, 4, 8);
    EXPECT_TRUE(quiet.nothingRunning);
    EXPECT_EQ(quiet.recent.size(), 12u);
    EXPECT_TRUE(quiet.slowReasons.isEmpty());
    EXPECT_TRUE(quiet.pauseButton.isEmpty());

    // The same finished jobs now go with a paused gate and one waiting task, and that is enough to
    // bring up the button and the reasons.
    WorkGateSnapshot paused;
    paused.paused = true;
    paused.waiting = {QStringLiteral("Library rescan")};
    const ProcessingPanelContent held = processingPanelContent(jobs, paused, {}, 4, 8);
    EXPECT_EQ(held.pauseButton, QStringLiteral("Resume background work"));
    // Fatal, because the entries are read by index next. No lanes were passed in, so these four
    // reasons do not include a lane line.
    ASSERT_EQ(held.slowReasons.size(), 4);
    EXPECT_TRUE(held.slowReasons[0].startsWith(QStringLiteral("Paused by you.")));
    EXPECT_EQ(held.slowReasons[2],
              QStringLiteral("Per-file passes read 4 files at once (half of your 8 cores) so the rest of the machine "
                             "stays free."));
}

TEST(ProcessingPanelTexts, ActiveJobsSplitByStateWithLanesAndTheirPauseButton) {
    const std::vector<ProcessingJob> jobs{panelJob("a", ProcessingState::Running),
                                          panelJob("b", ProcessingState::Queued),
                                          panelJob("c", ProcessingState::Failed, 5)};
    WorkGateSnapshot gate;
    // A hold for playback is not a pause by the user, so the button still offers to pause while
    // the first reason names the video.
    gate.playbackHolds = 1;
    const std::vector<PipelineLaneSnapshot> lanes{
        {QStringLiteral("subtitle_generate"), 1, {QStringLiteral("S.mkv")}, {}},
        {QStringLiteral("transcode"), 1, {}, {}}};
    const ProcessingPanelContent content = processingPanelContent(jobs, gate, lanes, 2, 4);
    EXPECT_FALSE(content.nothingRunning);
    EXPECT_EQ(content.running.size(), 1u);
    EXPECT_EQ(content.queued.size(), 1u);
    EXPECT_EQ(content.recent.size(), 1u);
    EXPECT_EQ(content.pauseButton, QStringLiteral("Pause background work"));
    // One more than in the paused case above: the busy subtitle lane adds a line and the idle
    // transcode lane adds none. The lane line stands at index 2, where the per-file line was
    // before.
    ASSERT_EQ(content.slowReasons.size(), 5);
    EXPECT_TRUE(content.slowReasons[0].startsWith(QStringLiteral("Paused while a video is playing")));
    EXPECT_EQ(content.slowReasons[2], QStringLiteral("Pipeline subtitle generation slots: 1 of 1 busy (S.mkv)"));
}

TEST(ProcessingPanelTexts, TheLanesOfTheEngineShowAsTheyStandNow) {
    PipelineLanes lanes;
    const QString transcode = QStringLiteral("transcode");
    // The limit has to be 2 while both slots are taken, as a second request would otherwise find
    // the lane full.
    lanes.setLaneLimit(transcode, 2);
    PipelineCancelToken token;
    // The returned value is dropped at once, yet the lane still counts A.mkv as busy below, so
    // holding a slot does not depend on keeping that value.
    ASSERT_TRUE(lanes.acquireLaneSlot(transcode, token, QStringLiteral("A.mkv"), {}).has_value());
    ASSERT_TRUE(lanes.acquireLaneSlot(transcode, token, QStringLiteral("B.mkv"), {}).has_value());
    // Lowering the limit does not take a slot from its holder. Both stay busy, which is how a lane
    // comes to hold more than it allows.
    lanes.setLaneLimit(transcode, 1);
    const ProcessingPanelContent content =
        processingPanelContent({panelJob("a", ProcessingState::Running)}, {}, pipelineLaneSnapshots(lanes), 2, 4);
    EXPECT_TRUE(content.slowReasons.contains(
        QStringLiteral("Pipeline transcode slots: 2 busy, limit lowered to 1 (A.mkv, B.mkv)")))
        << content.slowReasons.join(u'\n').toStdString();
    EXPECT_FALSE(content.slowReasons.join(u'\n').contains(QStringLiteral("subtitle generation")))
        << "an idle lane has no line";
}

}  // namespace
}  // namespace vlx
