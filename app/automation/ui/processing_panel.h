#pragma once

#include "app/automation/processing/processing_panel_texts.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace vlx {

class BackgroundWorkGate;
class Clock;
class ProcessingJobsState;

// What the Processing panel and chip read besides the job list.
struct ProcessingPanelSources {
    ProcessingJobsState* jobs = nullptr;
    BackgroundWorkGate* gate = nullptr;
    // The pipeline lanes now; none while the program has no pipeline engine.
    std::function<std::vector<PipelineLaneSnapshot>()> lanes;
    const Clock* clock = nullptr;
};

// The gate's state as the panel shows it.
WorkGateSnapshot workGateSnapshot(const BackgroundWorkGate& gate);

// What the Processing flyout holds: running, queued and recent jobs with
// their progress, why work may be slow, and the button that pauses or resumes
// the background work. Follows every change of the jobs and the gate while it
// is open.
class ProcessingPanel : public QWidget {
    Q_OBJECT
public:
    explicit ProcessingPanel(ProcessingPanelSources sources, QWidget* parent = nullptr);

    QPushButton* pauseButton() const { return pause_; }

protected:
    // Says in the log what it shows as it opens.
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    ProcessingPanelSources sources_;
    QVBoxLayout* rows_;
    QPushButton* pause_;
    bool rebuildPending_ = false;
};

}  // namespace vlx
