#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;

namespace vlx {

class CompareAnalysisRun;
class PlayerFile;
class PaintedPanel;
class ProgressRing;

// The A/B analysis of the Compare files dialog, shown while its "Analysis"
// switch is on: the tabs "Summary", "Video", "Audio" and "Pixel" over what
// the run has measured, redrawn whenever it changes; "Refresh" (or "Run
// analysis") starts a run, a progress ring stands in for it while one runs.
// The run and both files belong to the dialog and outlive the panel.
class CompareAnalysisPanel : public QWidget {
    Q_OBJECT
public:
    CompareAnalysisPanel(CompareAnalysisRun& run, PlayerFile& fileA, PlayerFile& fileB, QWidget* parent = nullptr);

    // "summary", "video", "audio" or "pixel".
    QString selectedTab() const { return selectedTab_; }
    void selectTab(const QString& key);

private:
    void redraw();
    QWidget* summaryTab();
    QWidget* videoTab();
    QWidget* audioTab();
    QWidget* pixelTab();

    CompareAnalysisRun& run_;
    PlayerFile& fileA_;
    PlayerFile& fileB_;
    QString selectedTab_ = QStringLiteral("summary");
    PaintedPanel* box_ = nullptr;
    QHBoxLayout* tabRow_ = nullptr;
    QPushButton* refresh_ = nullptr;
    ProgressRing* busyRing_ = nullptr;
    QScrollArea* content_ = nullptr;
};

}  // namespace vlx
