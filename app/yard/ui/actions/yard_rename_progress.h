#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vlx {

class BatchRenameRun;
class SwitchingYardState;

// A bar that shows itself while a rename run works: which file among how
// many, the run's message, and a "Stop" button that asks the run to end
// after the file it is renaming.
class YardRenameProgress : public QWidget {
    Q_OBJECT
public:
    YardRenameProgress(SwitchingYardState& state, BatchRenameRun& run, QWidget* parent = nullptr);

private:
    void redraw();
    void stop();

    SwitchingYardState& state_;
    BatchRenameRun& run_;
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* stop_;
    bool stopping_ = false;  // a stop was asked for and the run has not ended yet
};

}  // namespace vlx
