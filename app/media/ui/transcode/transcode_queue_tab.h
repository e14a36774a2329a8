#pragma once

#include "app/core/guarded_continuation.h"
#include "app/db/tables/transcode_profiles.h"
#include "app/media/transcode/queue/transcode_job.h"
#include "app/ui_kit/painted_panel.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class SelectionBar;
class TranscodeQueueRow;
class TranscodeQueueService;

// The Queue tab of "Shrink & Convert": every job of the transcode queue,
// waiting, running and finished, with their progress and results, and the
// actions on them (start, cancel, remove, clear, the unfinished files). It
// holds no job state of its own: it shows what the queue service publishes
// and asks the service for every change. Rows are kept per job and brought
// up to date in place.
struct TranscodeQueueTabServices {
    TranscodeQueueService* queue = nullptr;
    // The custom transcode profiles (a short blocking read, done on `runner`
    // each time the tab is shown), to find a job's profile by id.
    std::function<std::optional<std::vector<TranscodeProfileRow>>()> customProfileRows;
    // Shows a file selected in the file manager.
    std::function<bool(const QString&)> reveal;
    BackgroundRunner runner;
};

class TranscodeQueueTab : public QWidget {
    Q_OBJECT
public:
    explicit TranscodeQueueTab(TranscodeQueueTabServices services, QWidget* parent = nullptr);

    TranscodeQueueRow* rowOf(int jobNumber) const { return rows_.value(jobNumber); }
    SelectionBar* selectionBar() const { return selectionBar_; }
    QLabel* countLine() const { return countLine_; }
    QWidget* emptyState() const { return empty_; }
    QWidget* waitingBanner() const { return banner_; }
    QPushButton* finishedHeader() const { return finishedHeader_; }
    QPushButton* clearFailedButton() const { return clearFailed_; }
    QPushButton* clearFinishedButton() const { return clearFinished_; }
    bool finishedOpen() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render(const std::vector<TranscodeJob>& jobs);
    void redraw();
    QWidget* makeBanner();
    QWidget* makeToolbar();
    void placeRows();
    void showSelection();
    void selectJob(int jobNumber, bool selected);
    void removeJob(int jobNumber);
    void removeWaitingJobs();
    // The flows that ask first (transcode_queue_flows.cpp).
    void cancelFlow(int jobNumber);
    void clearFlow(bool failedOnly);
    void removeSelectedFlow();
    void deletePartialFlow(int jobNumber);

    TranscodeQueueService* queue_;
    std::function<std::optional<std::vector<TranscodeProfileRow>>()> customProfileRows_;
    std::function<bool(const QString&)> reveal_;
    BackgroundCalls calls_;
    std::vector<TranscodeProfileRow> customRows_;
    std::vector<TranscodeJob> jobs_;
    QSet<int> selected_;
    std::optional<bool> finishedChoice_;
    QHash<int, TranscodeQueueRow*> rows_;
    QWidget* empty_ = nullptr;
    QWidget* content_ = nullptr;
    PaintedPanel* banner_ = nullptr;
    QLabel* bannerTitle_ = nullptr;
    QLabel* bannerText_ = nullptr;
    QPushButton* startQueue_ = nullptr;
    SelectionBar* selectionBar_ = nullptr;
    QLabel* countLine_ = nullptr;
    QPushButton* clearFailed_ = nullptr;
    QPushButton* clearFinished_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QPushButton* finishedHeader_ = nullptr;
    QLabel* chevron_ = nullptr;
    QLabel* finishedTitle_ = nullptr;
    QLabel* finishedFailed_ = nullptr;
};

}  // namespace vlx
