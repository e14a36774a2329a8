#pragma once

#include "app/automation/ui/processing_panel.h"

#include <QPointer>
#include <QToolButton>

class QLabel;

namespace vlx {

// The status chip of the title bar: "Idle", "Processing" or "Paused" with the
// number of running jobs; pressing it opens the Processing panel below it.
class ProcessingChip : public QToolButton {
    Q_OBJECT
public:
    explicit ProcessingChip(ProcessingPanelSources sources, QWidget* parent = nullptr);

    ProcessingChipState state() const { return state_; }
    // The open panel, if any.
    ProcessingPanel* panel() const { return panel_; }
    void openPanel();

private:
    void refresh();

    ProcessingPanelSources sources_;
    ProcessingChipState state_;
    QLabel* badge_;
    QPointer<ProcessingPanel> panel_;
};

}  // namespace vlx
