#pragma once

#include "app/automation/pipeline_screens/pipelines_panel_model.h"

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

// The area files are dropped on, or clicked to pick them.
class QueueDropZone : public QFrame {
    Q_OBJECT
public:
    explicit QueueDropZone(QWidget* parent = nullptr);
    void setHasEntries(bool hasEntries);

Q_SIGNALS:
    void dropped(const QStringList& paths);
    void clicked();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void restyle();

    QLabel* text_;
    bool hasEntries_ = false;
    bool dragging_ = false;
};

// "Run this <noun> manually": the queue's summary and rows, the drop zone
// and Run, Clear queue and Stop, for the template shown. Redrawn from the
// model's queue snapshot.
class RunCard : public QFrame {
    Q_OBJECT
public:
    struct Actions {
        // Opens the file picker for the template shown (the panel queues
        // what is picked); none: the drop zone takes drops only and says why
        // a click picks nothing.
        std::function<void()> pickFiles;
        // Switches the rename screen to its "Smart" tab; none: no way to.
        std::function<void()> showSmartTab;
    };
    RunCard(PipelinesPanelModel& model, PipelineTemplate pipeline, Actions actions, QWidget* parent = nullptr);
    void refresh();

    // Rows drawn at most; the rest are counted in one line.
    static constexpr int kShownRows = 200;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeRow(const RunQueueItem& item, int position, bool running);
    QWidget* makePreview(const RunQueueItem& item, QWidget* parent);
    void restyleStop();

    PipelinesPanelModel& model_;
    PipelineTemplate pipeline_;
    Actions actions_;
    QLabel* summary_;
    QVBoxLayout* rows_;
    QWidget* rowsArea_;
    QueueDropZone* dropZone_;
    QPushButton* run_;
    QWidget* runRing_;
    QPushButton* clear_;
    QPushButton* stop_;
};

}  // namespace vlx
