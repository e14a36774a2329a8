#pragma once

#include "app/core/processing_center.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vlx {

class Clock;
class ElidedLabel;

// One background job of the Processing panel and the close confirmation:
// title and status line, a progress bar while it runs, and its error or
// current step below.
class ProcessingJobRow : public QWidget {
    Q_OBJECT
public:
    // `clock` gives the current time for the status line; the system clock when null.
    explicit ProcessingJobRow(const ProcessingJob& job, const Clock* clock = nullptr, QWidget* parent = nullptr);

    void setJob(const ProcessingJob& job);
    // Shows "Stop" beside the title, which calls `stop`; none hides it.
    void setStop(std::function<void()> stop);

    ElidedLabel* titleLabel() const { return title_; }
    QLabel* statusLabel() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    ElidedLabel* detailLabel() const { return detail_; }
    QPushButton* stopButton() const { return stop_; }

private:
    void restyle();

    ProcessingJob job_;
    const Clock* clock_;
    ElidedLabel* title_;
    QLabel* status_;
    QProgressBar* progress_;
    ElidedLabel* detail_;
    QWidget* progressGap_;
    QWidget* detailGap_;
    QPushButton* stop_;
    std::function<void()> onStop_;
};

}  // namespace vlx
