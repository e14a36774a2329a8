#pragma once

#include "app/media/transcode/load/encoder_load_verdict.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/ui_kit/painted_panel.h"

#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vlx {

class ElidedLabel;

// What a row's controls ask of the queue tab, by job number.
struct TranscodeQueueRowActions {
    std::function<void(int job, bool selected)> select;
    std::function<void(int job)> cancel;
    std::function<void(int job)> remove;
    std::function<void(int job)> deletePartial;
    std::function<void(int job)> keepPartial;
    std::function<void(int job)> revealPartial;
};

// One job of the queue as a card. Made once per job and brought up to date
// in place on every change, so the keyboard focus stays where it was.
class TranscodeQueueRow : public PaintedPanel {
    Q_OBJECT
public:
    TranscodeQueueRow(const TranscodeJob& job, TranscodeQueueRowActions actions, QWidget* parent = nullptr);

    // `load`: what limits a running job's speed, when that is known.
    void showJob(const TranscodeJob& job, bool selected, const std::optional<EncoderLoadVerdict>& load);
    int jobNumber() const { return jobNumber_; }

    QCheckBox* selectBox() const { return select_; }
    QLabel* statusChip() const { return chip_; }
    QLabel* detailLabel() const { return detail_; }
    QLabel* loadLabel() const { return load_; }
    QProgressBar* progressBar() const { return progress_; }
    QToolButton* cancelButton() const { return cancel_; }
    QToolButton* removeButton() const { return remove_; }
    QWidget* partialStrip() const { return partial_; }
    QLabel* partialText() const { return partialText_; }
    QPushButton* deletePartialButton() const { return deletePartial_; }
    QPushButton* keepPartialButton() const { return keepPartial_; }
    ElidedLabel* errorLabel() const { return error_; }
    QToolButton* copyErrorButton() const { return copyError_; }

private:
    QWidget* makePartialStrip();
    void restyle();

    int jobNumber_;
    TranscodeQueueRowActions actions_;
    TranscodeJob shown_;
    QCheckBox* select_;
    ElidedLabel* name_;
    QToolButton* copy_;
    QLabel* profile_;
    QLabel* detail_;
    QLabel* load_;
    QLabel* chip_;
    QToolButton* cancel_;
    QToolButton* remove_;
    QProgressBar* progress_;
    QWidget* errorLine_;
    ElidedLabel* error_;
    QToolButton* copyError_;
    QWidget* hdrLost_;
    QLabel* hdrIcon_;
    QLabel* hdrText_;
    PaintedPanel* partial_ = nullptr;
    QLabel* partialText_ = nullptr;
    QPushButton* deletePartial_ = nullptr;
    QPushButton* keepPartial_ = nullptr;
    QToolButton* revealPartial_ = nullptr;
};

}  // namespace vlx
