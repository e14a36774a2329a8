#pragma once

#include "app/core/guarded_continuation.h"
#include "app/base/result.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/hdr/sdr_preview_jobs.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/ui/transcode/queue_originals_block.h"
#include "app/media/ui/transcode/tracks_tab.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace vlx {

class SegmentedChoice;
class HdrInfoTab;
class HdrSimulationService;
class SettingsStore;
class TranscodeAnalysisController;
class TranscodeAnalysisTab;
class TranscodeProfilesTab;
class TranscodeQueueService;

// The position of the Tracks tab among the page's five.
inline constexpr int kShrinkConvertTracksTab = 4;

// What the page works with; it keeps none of it.
struct ShrinkConvertServices {
    TranscodeAnalysisController* analysis = nullptr;
    std::function<QFuture<GpuCapabilityReport>()> gpuReport;
    // The custom transcode profiles (a short blocking read; none when it
    // failed) and the deletion of one (the error's text when it failed).
    std::function<std::optional<std::vector<TranscodeProfileRow>>()> customProfileRows;
    std::function<std::optional<QString>(qint64 id)> deleteProfile;
    // Stores a new or changed custom profile; the error's text when it could not.
    std::function<std::optional<QString>(TranscodeProfileRow& row)> saveProfile;
    // Where the three profile calls above run, never on the UI thread.
    BackgroundRunner runInBackground;
    // Adds a file to the transcode queue; the future finishes on the UI thread.
    std::function<QFuture<Result<TranscodeJob, EnqueueError>>(const TranscodeEnqueueRequest&)> queueTranscode;
    // The queue dialog's storage tiers and remote sources, their quick add,
    // and the folder picker for originals.
    QueueOriginalsServices queueOriginals;
    // The transcode queue's jobs, in queue order.
    std::function<std::vector<TranscodeJob>()> queuedJobs;
    // The queue the Queue tab shows and acts on; none: the tab stays empty.
    TranscodeQueueService* queue = nullptr;
    SettingsStore* settings = nullptr;
    // The HDR info tab's SDR previews and analyses.
    SdrPreviewJobs* previews = nullptr;
    const HdrSimulationService* hdr = nullptr;
    // Shows a file selected in the file manager; false when it could not.
    std::function<bool(const QString& path)> reveal;
    // The selected tab, kept for the whole run: 0 Analysis, 1 Queue,
    // 2 Profiles, 3 HDR info, 4 Tracks. A page shown again follows a tab
    // chosen for it meanwhile.
    int* selectedTab = nullptr;
    // After the first frame, while the page is shown.
    std::function<void()> firstShown;
    // The Tracks tab's reads and queueing; its `queued` is the page's own.
    TracksTabServices tracks;
};

// The home-shell page "Shrink & Convert": the GPU banner, the five tabs and
// the Analysis tab. Queuing one analysed file opens the queue dialog; what it
// chose goes to the transcode queue and the page then shows its Queue tab.
class ShrinkConvertScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShrinkConvertScreen(ShrinkConvertServices services, QWidget* parent = nullptr);

    void selectTab(int index);
    // Reads the custom profiles in the background, then opens the queue
    // dialog for the file while the page is shown (one at a time).
    void openQueueTranscodeDialog(const TranscodeEstimate& candidate);
    // Queues a full "[SDR]" version of the file with the built-in tone-map profile.
    void makeSdrCopy(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showReport(const GpuCapabilityReport& report);
    void runQueueTranscodeDialog(const TranscodeEstimate& candidate, const std::vector<TranscodeProfileRow>& custom);
    void queue(const TranscodeEnqueueRequest& request);
    // A preview the page saw running has ended and was not shown yet.
    void previewsChanged(const SharedSdrPreviewJobs& previous, const SharedSdrPreviewJobs& current);

    ShrinkConvertServices services_;
    BackgroundCalls calls_;
    std::optional<GpuCapabilityReport> report_;
    QVBoxLayout* banner_ = nullptr;
    SegmentedChoice* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    TranscodeAnalysisTab* analysisTab_ = nullptr;
    TranscodeProfilesTab* profilesTab_ = nullptr;
    HdrInfoTab* hdrTab_ = nullptr;
    bool shownOnce_ = false;
    bool queueDialogAsked_ = false;  // the profiles for a queue dialog are being read
};

}  // namespace vlx
