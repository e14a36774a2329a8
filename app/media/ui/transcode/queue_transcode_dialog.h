#pragma once

#include "app/media/transcode/gpu_capability_report.h"
#include "app/media/transcode/transcode_estimate.h"
#include "app/media/transcode/queue/transcode_job_intake.h"
#include "app/media/ui/transcode/queue_originals_block.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;

// Queues one analysed file: the user picks a profile and whether the result
// replaces the original or becomes a new version with a tag; for a
// replacement, what happens to the original (`QueueOriginalsBlock`). Only
// collects the choice; the caller asks for the PIN and queues it.
class QueueTranscodeDialog : public QDialog {
    Q_OBJECT
public:
    // `report` is what the page holds: none while it is still loading.
    QueueTranscodeDialog(TranscodeEstimate candidate, std::vector<TranscodeProfile> offered, int hidden,
                         std::optional<qint64> initialProfile, std::optional<GpuCapabilityReport> report,
                         QueueOriginalsServices originals = {}, QWidget* parent = nullptr);

    // The choice once "Start transcode" closed the dialog.
    const std::optional<TranscodeEnqueueRequest>& choice() const { return choice_; }

private:
    const TranscodeProfile* selectedProfile() const;
    TranscodeOutputMode outputMode() const;
    void refresh();
    void start();

    TranscodeEstimate candidate_;
    std::vector<TranscodeProfile> offered_;
    std::optional<GpuCapabilityReport> report_;
    std::optional<qint64> selectedId_;
    std::optional<TranscodeEnqueueRequest> choice_;

    AppComboBox* profiles_ = nullptr;
    QLabel* blurb_ = nullptr;
    QLabel* encoderRow_ = nullptr;
    QButtonGroup* modes_ = nullptr;
    QLineEdit* tag_ = nullptr;
    QLabel* tagProblem_ = nullptr;
    QueueOriginalsBlock* originals_ = nullptr;
    QPushButton* startButton_ = nullptr;
};

}  // namespace vlx
