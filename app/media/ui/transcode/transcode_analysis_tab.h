#pragma once

#include "app/media/transcode/queue/transcode_job.h"
#include "app/media/transcode/conversion_overview.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/ui/transcode/library_conversion_overview.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vlx {


class TranscodeAnalysisController;
struct TranscodeAnalysisState;

// The Analysis tab of Shrink & Convert: progress, failure, stale-index notice,
// the empty state, or the results (target picker, summary card and the
// analysed files). Drawn from the controller's state and the GPU report
// alone; every published change redraws it. While results stay on screen the
// analysed-files list is updated in place, so a filter being typed keeps its
// focus through a scan's or the queue's updates.
class TranscodeAnalysisTab : public QWidget {
    Q_OBJECT
public:
    using QueuedJobs = std::function<std::vector<TranscodeJob>()>;

    TranscodeAnalysisTab(TranscodeAnalysisController& analysis, std::function<void(const TranscodeEstimate&)> convert,
                         QueuedJobs queuedJobs, QWidget* parent = nullptr);

    void setReport(std::optional<GpuCapabilityReport> report);
    // Draws again, with the transcode queue's states read afresh.
    void redraw();
    // Every change of the transcode queue's jobs: the rows' states move with
    // them, and a conversion of an analysed file that completed starts a new
    // analysis, so its row shows the converted file, not the one it replaced.
    void followQueue(const std::vector<TranscodeJob>& jobs);

private:
    // One line per result shown, so that what the user sees can be followed.
    void logShownResult(const TranscodeAnalysisState& state);
    QWidget* progressView(const TranscodeAnalysisState& state);
    QWidget* errorView(const TranscodeAnalysisState& state);
    QWidget* noticeView(const TranscodeAnalysisState& state);
    QWidget* emptyView(const TranscodeAnalysisState& state);
    QWidget* resultsView(const TranscodeAnalysisState& state);
    QWidget* resultsHeader(const TranscodeAnalysisState& state);
    void refreshResults(const TranscodeAnalysisState& state);
    LibraryConversionOverview::StateOf queueStateOf() const;
    QWidget* targetPicker(const TranscodeAnalysisState& state);
    QWidget* summaryCard(const TranscodeAnalysisState& state);

    TranscodeAnalysisController& analysis_;
    std::function<void(const TranscodeEstimate&)> convert_;
    QueuedJobs queuedJobs_;
    std::optional<GpuCapabilityReport> report_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
    // Set while `content_` is the results view.
    QWidget* resultsHeader_ = nullptr;
    LibraryConversionOverview* overview_ = nullptr;
    QString lastLogged_;
    // The job numbers of the jobs that were waiting or running at the queue's
    // last change: a completed job counts only once, when it ends.
    QSet<int> unfinishedJobs_;
    ConversionFilter filter_;  // the overview's, kept across redraws
};

}  // namespace vlx
