/*
 * Builds the texts and lists of the status chip and the Processing panel from plain values and
 * snapshots. pipelineLaneSnapshots reads the lanes' state; processingPanelContent takes such
 * snapshots, sorts the jobs by state, turns the gate and lanes into lines and decides whether the
 * slow-work section and the pause button appear.
 */
#include "app/automation/processing/processing_panel_texts.h"

#include "app/automation/pipelines/pipeline_lanes.h"

namespace vlx {

// The running count is tested first, so a paused gate with nothing running still reads "Idle".
// When paused, the same count is worded as waiting and still becomes the badge.
ProcessingChipState processingChipState(int running, bool gatePaused) {
    if (running <= 0) {
        return {ProcessingChipState::Icon::idle, QStringLiteral("Idle"), QStringLiteral("Processing — nothing running"),
                0};
    }
    if (gatePaused) {
        return {ProcessingChipState::Icon::paused, QStringLiteral("Paused"),
                QStringLiteral("Paused — %1 waiting; resume from the panel").arg(running), running};
    }
    return {ProcessingChipState::Icon::sync, QStringLiteral("Processing"),
            QStringLiteral("Processing — %1 running").arg(running), running};
}

std::vector<PipelineLaneSnapshot> pipelineLaneSnapshots(const PipelineLanes& lanes) {
    std::vector<PipelineLaneSnapshot> snapshots;
    for (const char* name : {kTranscodeLane, kSubtitleGenerateLane}) {
        const QString kind = QString::fromLatin1(name);
        snapshots.push_back({kind, lanes.laneLimit(kind), lanes.activeLabels(kind), lanes.waitingLabels(kind)});
    }
    return snapshots;
}

QString pipelineLaneLine(const PipelineLaneSnapshot& lane) {
    const int busy = static_cast<int>(lane.active.size());
    QString line = QStringLiteral("Pipeline ") +
                   (lane.kind == u"transcode" ? QStringLiteral("transcode") : QStringLiteral("subtitle generation")) +
                   QStringLiteral(" slots: ");
    // A limit below the busy count gets its own wording, since "2 of 1 busy" would make no sense:
    // two active labels with limit 1 give "2 busy, limit lowered to 1".
    line += lane.limit < busy ? QStringLiteral("%1 busy, limit lowered to %2").arg(busy).arg(lane.limit)
                              : QStringLiteral("%1 of %2 busy").arg(busy).arg(lane.limit);
    if (!lane.active.isEmpty()) line += QStringLiteral(" (") + lane.active.join(QStringLiteral(", ")) + u')';
    if (!lane.waiting.isEmpty()) line += QStringLiteral(" · waiting: ") + lane.waiting.join(QStringLiteral(", "));
    return line;
}

QString workerSlotsLine(const WorkGateSnapshot& gate) {
    // The 2 is fixed in the text; only the busy count comes from the gate.
    QString line = QStringLiteral("Worker slots: %1 of 2 busy").arg(gate.running.size());
    if (!gate.running.isEmpty()) line += QStringLiteral(" (") + gate.running.join(QStringLiteral(", ")) + u')';
    if (!gate.waiting.isEmpty()) line += QStringLiteral(" · waiting: ") + gate.waiting.join(QStringLiteral(", "));
    return line;
}

ProcessingPanelContent processingPanelContent(const std::vector<ProcessingJob>& jobs, const WorkGateSnapshot& gate,
                                              const std::vector<PipelineLaneSnapshot>& lanes, int fileWorkers,
                                              int cores) {
    ProcessingPanelContent content;
    for (const ProcessingJob& job : jobs) {
        if (job.state == ProcessingState::Running) {
            content.running.push_back(job);
        } else if (job.state == ProcessingState::Queued) {
            content.queued.push_back(job);
        } else if (content.recent.size() < kRecentJobsShown) {
            // The first finished jobs win and keep their order, so "newest first" holds only if
            // the caller passes them that way.
            content.recent.push_back(job);
        }
    }
    const bool active = !content.running.empty() || !content.queued.empty();
    content.nothingRunning = !active;

    QStringList laneLines;
    // Looping over the kinds on the outside keeps transcode lines ahead of subtitle lines whatever
    // order the snapshots come in; idle lanes and other kinds add no line.
    for (const char* kind : {"transcode", "subtitle_generate"}) {
        for (const PipelineLaneSnapshot& lane : lanes) {
            if (lane.kind != QLatin1String(kind) || (lane.active.isEmpty() && lane.waiting.isEmpty())) continue;
            laneLines << pipelineLaneLine(lane);
        }
    }
    // Busy worker slots alone don't open this section; it takes a running or queued job, a waiting
    // request or a lane line.
    if (active || !gate.waiting.isEmpty() || !laneLines.isEmpty()) {
        // Both pause reasons can appear together, playback first.
        if (gate.playbackHolds > 0) {
            content.slowReasons << QStringLiteral(
                "Paused while a video is playing, so playback stays smooth. Work continues from where it stopped "
                "when you close the player.");
        }
        if (gate.paused) {
            content.slowReasons << QStringLiteral(
                "Paused by you. Nothing is lost — a scan skips what it already indexed, so Resume carries on from "
                "there.");
        }
        content.slowReasons << workerSlotsLine(gate);
        content.slowReasons << laneLines;
        content.slowReasons << QStringLiteral(
                                   "Per-file passes read %1 files at once (half of your %2 cores) so the rest of the "
                                   "machine stays free.")
                                   .arg(fileWorkers)
                                   .arg(cores);
        content.slowReasons << QStringLiteral(
            "Files on a network share answer one round-trip at a time; a first pass over a big folder is bound by "
            "that, not by CPU.");
    }
    // A paused gate keeps the button even with no work at all, otherwise the panel would offer no
    // way to resume.
    if (active || !gate.running.isEmpty() || !gate.waiting.isEmpty() || gate.paused) {
        content.pauseButton =
            gate.paused ? QStringLiteral("Resume background work") : QStringLiteral("Pause background work");
    }
    return content;
}

}  // namespace vlx
