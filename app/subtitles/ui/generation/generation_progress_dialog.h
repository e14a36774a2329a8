#pragma once

#include <QDialog>
#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace vlx {

class SubtitleGenerationQueue;

// "Generating subtitles": one row per queued file with its status chip,
// progress and detail line, rebuilt on every change of the queue and every
// second while a row is not finished; "Clear
// finished"/"Clear stopped", "Cancel all" and "Close" (the work goes on).
class GenerationProgressDialog final : public QDialog {
    Q_OBJECT
public:
    explicit GenerationProgressDialog(SubtitleGenerationQueue& queue, QWidget* parent = nullptr);

private:
    void showRows();

    SubtitleGenerationQueue& queue_;
    QVBoxLayout* rows_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancelAll_ = nullptr;
    QTimer* clock_ = nullptr;
};

// The notice at the top of the Subtitle Manager while the queue works or
// after it ended with failures: "View" opens the progress dialog,
// "Dismiss" (once nothing runs) clears the finished rows.
class GenerationStatusBar final : public QFrame {
    Q_OBJECT
public:
    explicit GenerationStatusBar(SubtitleGenerationQueue& queue, QWidget* parent = nullptr);

private:
    void showNotice();

    SubtitleGenerationQueue& queue_;
    QLabel* title_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* dismiss_ = nullptr;
};

}  // namespace vlx
