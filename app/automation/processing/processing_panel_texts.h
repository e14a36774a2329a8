#pragma once

#include "app/core/processing_center.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// What the status chip shows for the running jobs and the gate.
struct ProcessingChipState {
    enum class Icon { idle, paused, sync };
    Icon icon = Icon::idle;
    QString label;
    QString tooltip;
    int badge = 0;  // 0: no badge
    bool operator==(const ProcessingChipState&) const = default;
};
ProcessingChipState processingChipState(int running, bool gatePaused);

// The background-work gate as the panel reads it.
struct WorkGateSnapshot {
    bool paused = false;
    int playbackHolds = 0;
    QStringList running;
    QStringList waiting;
};

// One pipeline lane: its kind ("transcode", "subtitle_generate"), its limit,
// and the labels of its busy slots and of the requests waiting for one.
struct PipelineLaneSnapshot {
    QString kind;
    int limit = 1;
    QStringList active;
    QStringList waiting;
};

class PipelineLanes;

// The transcode and subtitle generation lanes as they stand now.
std::vector<PipelineLaneSnapshot> pipelineLaneSnapshots(const PipelineLanes& lanes);

// "Pipeline transcode slots: 1 of 1 busy (Film.mkv) · waiting: Other.mkv".
QString pipelineLaneLine(const PipelineLaneSnapshot& lane);
// "Worker slots: 1 of 2 busy (Library rescan) · waiting: Duplicate scan".
QString workerSlotsLine(const WorkGateSnapshot& gate);

// Everything the Processing panel shows, from the merged job list.
struct ProcessingPanelContent {
    std::vector<ProcessingJob> running;
    std::vector<ProcessingJob> queued;
    std::vector<ProcessingJob> recent;  // at most 12, newest first
    bool nothingRunning = true;
    // The "Why it may be slow" lines; empty when the section is not shown.
    QStringList slowReasons;
    // The pause button's text; empty when there is no button.
    QString pauseButton;
};

inline constexpr int kRecentJobsShown = 12;

ProcessingPanelContent processingPanelContent(const std::vector<ProcessingJob>& jobs, const WorkGateSnapshot& gate,
                                              const std::vector<PipelineLaneSnapshot>& lanes, int fileWorkers,
                                              int cores);

}  // namespace vlx
