#pragma once

#include "app/automation/pipeline_screens/step_summaries.h"
#include "app/automation/pipelines/pipeline_run_queue.h"

#include <QString>

#include <utility>
#include <vector>

namespace vlx {

// What the run card of the Pipelines panel says about the run queue: the
// summary line, each row's chip, progress and sentences, and the Run button.
// Pure functions of a queue snapshot.

// The counts behind the summary line and the Run button.
struct RunQueueTally {
    bool running = false;  // a manual run is in progress (a file runs or waits for its turn)
    bool stopping = false;
    int entries = 0;
    int pending = 0;          // waiting for Run (every pending entry added by hand)
    int finished = 0;         // of the run: done, handled, review, failed, cancelled, plus those taken off
    int total = 0;            // of the run (or of the list when idle), plus those taken off
    int done = 0;             // done and handled entries plus those taken off
    int handled = 0;
    int review = 0;
    int failed = 0;           // the queue's counter of the current or last run
    int runningNow = 0;       // running and not waiting for a lane
    int waitingForSlot = 0;   // running and waiting for a lane
};
RunQueueTally tallyRunQueue(const RunQueueSnapshot& snapshot);

QString runQueueSummaryLine(const RunQueueTally& tally);
// "Run pipeline on 2 files", "Nothing to run", "Running 1 of 3…".
QString runButtonLabel(const RunQueueTally& tally, const QString& noun);
QString runCardHint(bool oneStep);
QString dropZoneText(bool hasEntries, bool dragging);

enum class RunChipLook : quint8 { Success, Error, Warning, Review, Amber, Waiting, Running, Pending };
struct RunChip {
    QString text;
    RunChipLook look = RunChipLook::Pending;
};
RunChip runQueueChip(const RunQueueItem& item);
// The second line of a running row: the lane it waits for, "Starting…" or
// "Step 2 of 3: Transcode video".
QString runQueueProgressText(const RunQueueItem& item);
// The sentence of a row that ended "handled", from the failed steps whose
// fallbacks ran.
QString fallbackSentence(const std::vector<std::pair<int, QString>>& failedSteps);
QString reviewSentence(const std::optional<QString>& message);

// One line of a row's live preview of what the shown pipeline would do.
struct RunPreviewLine {
    enum class Look : quint8 { Plain, Note, FinalName };
    QString label;
    QString value;
    Look look = Look::Plain;
    std::optional<int> branchOf;  // a fallback: the index of the step it watches
};
// "Source", then a line per step, carrying the name the regex renames make;
// the notice line alone for a pipeline without steps.
std::vector<RunPreviewLine> runQueuePreview(const std::vector<PipelineStep>& steps, const QString& fileName,
                                            const StepSummarySources& sources);

}  // namespace vlx
