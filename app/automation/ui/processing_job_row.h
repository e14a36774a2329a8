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

    ElidedLabel* titleLabel() const { return title_; }
    QLabel* statusLabel() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    ElidedLabel* detailLabel() const { return detail_; }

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
};

}  // namespace vlx
