#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace vlx {

class SwitchingYardState;

// A bar that shows itself while a rename run works: which file among how
// many, and the run's message. A run cannot be stopped half way, so it offers
// no cancel.
class YardRenameProgress : public QWidget {
    Q_OBJECT
public:
    explicit YardRenameProgress(SwitchingYardState& state, QWidget* parent = nullptr);

private:
    void redraw();

    SwitchingYardState& state_;
    QLabel* text_;
    QProgressBar* bar_;
};

}  // namespace vlx
