#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/sync/align/subtitle_manual_align_controller.h"
#include "app/subtitles/sync/speech_onsets.h"
#include "app/subtitles/ui/align/align_playback.h"
#include "app/subtitles/ui/align/audio_analysis_panel.h"
#include "app/subtitles/ui/verify/sync_debug_report_saver.h"

#include <QDialog>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace vlx::platform {
class FileManagerBackend;
}

namespace vlx {

class AlignmentOffsetControl;
class AsrConfidencePanel;
class ProgressRing;
class SettingsStore;
class SpeechCueTimeline;

// What the manual alignment dialog is given.
struct ManualAlignDialogSetup {
    QString subtitlePath;
    QString videoPath;
    ManualAlignWrite applyOffset;
    ManualAlignWindowWrite applySegment;
    std::vector<GeneratedSegment> segments;
    double startingOffset = 0;
    BackgroundRunner runner;
    AlignPlaybackFactory playback;
    // Blocking: the FFmpeg that measures the onsets, none when missing.
    std::function<std::optional<QString>()> findFfmpeg;
    // Blocking: one audio sync run of the subtitle against the video.
    std::function<Result<AudioSyncResult>(const QString& subtitle, const QString& video, const SyncProgress&)> analyse;
    // Saves and copies a result's debug report.
    SyncDebugReportSave saveDebugReport;
    // Opens the report's folder; none: the desktop's file manager.
    std::shared_ptr<platform::FileManagerBackend> fileManager;
    // Keeps "vlx_manual_align_help_seen"; none: the help never shows by itself.
    SettingsStore* settings = nullptr;
};

// "Manual subtitle alignment — <file>": the video with its subtitle, the
// speech and cue timeline, the cue under the playhead, the confidence panel
// of a generated subtitle, seeking, one offset (slider, nudges, Reset) seen
// on the player at once, Apply / Save and close, the audio analysis with its
// drift bands and the segment correction a tap on one starts. Writes only
// through the setup's two writes; decides nothing itself (the controller
// and sync/align's rules do).
class SubtitleManualAlignDialog : public QDialog {
    Q_OBJECT
public:
    // How long the offset rests before the player is shown it, so a burst of
    // nudges reaches the player once.
    static constexpr std::chrono::milliseconds kPreviewDelay{120};

    SubtitleManualAlignDialog(ManualAlignDialogSetup setup, QWidget* parent = nullptr);
    ~SubtitleManualAlignDialog() override;

    // The writes made while open (whole-file offsets and segment
    // corrections); none when there were none.
    std::optional<int> alignResult() const;
    SubtitleManualAlignController& controller() { return *controller_; }
    bool isBusy() const { return busy_; }
    const AlignAnalysisState& analysis() const { return analysis_; }

    void seekBy(double seconds);
    void seekToCue(bool next);
    void apply(bool closeAfter);
    void runAnalysis();
    void correctSegment(const DriftSegment& segment);
    // The "Close" icon, "Cancel" and Escape: asks before dropping a tweak.
    void closeFlow();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildLayout();
    QWidget* buildSeekAndOffsetPanel();
    void rebuild();
    void schedulePreview();
    void pushPreview();
    // Shows the offset on the player; the first failure after a preview that
    // worked raises a notice, the next ones are only logged.
    void showPreview(const char* failureLine);
    void sliderGrabbed();
    void sliderReleased();
    void saveReport();
    void showReportSaved(const std::optional<QString>& saved);
    void openReportFolder(const QString& folder);
    void copyLog();
    void showAlignNotice(const AlignNotice& notice);
    void reloadPlayerSubtitle(const char* failureLine);
    void showHelp();
    void offerFirstOpenHelp();
    void setBusy(bool busy);

    ManualAlignDialogSetup setup_;
    std::unique_ptr<SubtitleManualAlignController> controller_;
    std::unique_ptr<AlignPlayback> playback_;
    std::unique_ptr<AlignmentOffsetControl> offsetControl_;
    BackgroundCalls calls_;
    bool busy_ = false;
    bool closed_ = false;
    bool helpOffered_ = false;
    double lastPushedOffset_ = 0;
    double videoDurationSeconds_ = 0;
    bool wasPlayingBeforeDrag_ = false;
    bool previewFailureReported_ = false;
    AlignAnalysisState analysis_;
    QTimer* previewTimer_;
    SpeechCueTimeline* timeline_ = nullptr;
    QLabel* driftHint_ = nullptr;
    QLabel* cueText_ = nullptr;
    AsrConfidencePanel* confidence_ = nullptr;
    AudioAnalysisPanel* analysisPanel_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* readOut_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* reset_ = nullptr;
    std::vector<QWidget*> seekButtons_;
    QWidget* close_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* apply_ = nullptr;
    ProgressRing* applyRing_ = nullptr;
    QPushButton* saveAndClose_ = nullptr;
};

// Opens the dialog modally when both files exist, else "Cannot open manual
// alignment" says which is missing; the number of writes made, or none.
std::optional<int> showManualAlignDialog(QWidget* parent, ManualAlignDialogSetup setup);

}  // namespace vlx
