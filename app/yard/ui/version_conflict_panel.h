#pragma once

#include <QFrame>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QPushButton;

namespace vlx {

class ProgressRing;
class VersionConflictState;

// The details pane's panel for an item in "Version Conflict": offers to
// compare the item's file with the file already at its destination, shows
// "Analyzing quality..." while both are probed, and then which one is better
// with a table of their facts. A view of `state`, which it does not own.
class VersionConflictPanel : public QWidget {
    Q_OBJECT
public:
    explicit VersionConflictPanel(VersionConflictState& state, QWidget* parent = nullptr);

private:
    void redraw();
    void restyle();
    void showComparison();

    VersionConflictState& state_;
    QWidget* busy_;
    ProgressRing* ring_;
    QLabel* busyText_;
    QWidget* offer_;
    QLabel* attention_;
    QLabel* offerText_;
    QPushButton* compare_;
    QLabel* note_;
    QLabel* error_;
    QFrame* comparison_;
    QLabel* verdictIcon_;
    QLabel* verdict_;
    QGridLayout* table_;
    std::vector<QLabel*> values_;
    QPushButton* dismiss_;
};

}  // namespace vlx
