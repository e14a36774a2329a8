#pragma once

#include "app/media/transcode/hdr/sdr_preview_jobs.h"
#include "app/media/transcode/transcode_estimate.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QVBoxLayout;

namespace vlx {

class HdrSimulationService;
class TranscodeAnalysisController;

struct HdrInfoServices {
    TranscodeAnalysisController* analysis = nullptr;
    SdrPreviewJobs* previews = nullptr;
    const HdrSimulationService* hdr = nullptr;
    // Queues a full SDR version of the file; none: "Make an SDR copy" is
    // shown disabled with the reason.
    std::function<void(const QString& path)> makeSdrCopy = {};
    // Shows the file selected in the file manager; false when it could not.
    std::function<bool(const QString& path)> reveal;
};

// The "HDR info" tab of Shrink & Convert: the HDR files the library analysis
// found, each with its badge, its SDR preview state and the way to its HDR
// analysis. Keeps no state of its own; a row's preview controls are drawn
// again only when that file's preview changes.
class HdrInfoTab : public QWidget {
    Q_OBJECT
public:
    explicit HdrInfoTab(HdrInfoServices services, QWidget* parent = nullptr);

    void openHdrAnalysis(const QString& path);
    // The ready dialog or the failure notice of a finished preview, while
    // the window is shown, also when another tab of the page is in front.
    void showSdrPreviewOutcome(const SdrPreviewJob& job);
    void revealSdrPreview(const QString& previewPath);
    void compareSdrPreview(const QString& originalPath, const SdrPreviewClip& clip);

private:
    void redraw();
    QWidget* fileRow(const TranscodeEstimate& candidate);
    void drawControls(const QString& path);
    void previewsChanged(const SharedSdrPreviewJobs& previous, const SharedSdrPreviewJobs& current);

    HdrInfoServices services_;
    QVBoxLayout* body_;
    QWidget* content_ = nullptr;
    std::vector<QString> shownPaths_;
    bool shownSummary_ = false;
    std::map<QString, QWidget*> controls_;  // the preview controls of each shown row
};

}  // namespace vlx
