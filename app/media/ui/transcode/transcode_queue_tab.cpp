/*
 * Shows the transcode queue as a list of job cards with a banner, a toolbar and a collapsible
 * finished section. Each list the service publishes goes to render(), which matches rows_ to it
 * and calls redraw(); that refreshes every widget from jobs_, selected_ and customRows_ and ends
 * in placeRows(). Clicks either change local view state and redraw, or ask the service, whose next
 * published list brings the change back. A job needs its row in rows_ before redraw() runs,
 * because the rows are used there without a null check.
 */
#include "app/media/ui/transcode/transcode_queue_tab.h"

#include "app/catalog/ui/selection_bar.h"
#include "app/media/transcode/queue/transcode_queue_service.h"
#include "app/media/transcode/queue/transcode_queue_view.h"
#include "app/media/ui/transcode/transcode_queue_row.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

// The stretches above and below the two texts keep them in the vertical middle of the tab.
QWidget* queueEmptyState(QWidget* parent) {
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("transcode-queue-empty"));
    auto* column = new QVBoxLayout(block);
    column->addStretch();
    column->addWidget(toneLabel(QStringLiteral("No transcode jobs in queue"), 15, TextTone::Primary, 600, block), 0,
                      Qt::AlignHCenter);
    QLabel* text = toneLabel(QStringLiteral("Use the Analysis tab to find files to transcode,\nor right-click a file "
                                            "in the library."),
                             12, TextTone::Secondary, 400, block);
    text->setAlignment(Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return block;
}

// Covers pending as well as queued, which is wider than the banner's count in redraw(): that one
// takes queued alone.
bool isWaitingTranscodeStatus(TranscodeStatus status) {
    return status == TranscodeStatus::queued || status == TranscodeStatus::pending;
}

}  // namespace

// The queue may be null. The tab then renders an empty list and hides content_, so the buttons
// whose handlers use queue_ unchecked are not on screen.
TranscodeQueueTab::TranscodeQueueTab(TranscodeQueueTabServices services, QWidget* parent)
    : QWidget(parent),
      queue_(services.queue),
      customProfileRows_(std::move(services.customProfileRows)),
      reveal_(std::move(services.reveal)),
      calls_(this, std::move(services.runner)) {
    setObjectName(QStringLiteral("transcode-queue-tab"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    empty_ = queueEmptyState(this);
    column->addWidget(empty_);
    content_ = new QWidget(this);
    auto* inner = new QVBoxLayout(content_);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    inner->addWidget(makeBanner());
    inner->addWidget(makeToolbar());
    auto* body = new QWidget;
    list_ = new QVBoxLayout(body);
    list_->setSpacing(8);
    finishedHeader_ = new QPushButton(body);
    finishedHeader_->setObjectName(QStringLiteral("transcode-queue-finished-header"));
    finishedHeader_->setFlat(true);
    finishedHeader_->setCursor(Qt::PointingHandCursor);
    auto* header = new QHBoxLayout(finishedHeader_);
    header->setContentsMargins(4, 4, 4, 4);
    chevron_ = toneLabel(QString(), 12, TextTone::Secondary, 400, finishedHeader_, false);
    finishedTitle_ = toneLabel(QString(), 13, TextTone::Primary, 600, finishedHeader_, false);
    finishedFailed_ = new QLabel(finishedHeader_);
    header->addWidget(chevron_);
    header->addWidget(finishedTitle_);
    header->addWidget(finishedFailed_);
    header->addStretch();
    finishedHeader_->setMinimumHeight(32);
    connect(finishedHeader_, &QPushButton::clicked, this, [this] {
        // The first click turns the default into a fixed choice: if the section stands closed by
        // default, finishedOpen() is false and true is stored. From then on the default no longer
        // counts.
        finishedChoice_ = !finishedOpen();
        redraw();
        qInfo().noquote() << QStringLiteral("TranscodeQueueTab: the finished section is %1")
                                 .arg(*finishedChoice_ ? QStringLiteral("open") : QStringLiteral("closed"));
    });
    list_->addWidget(finishedHeader_);
    // Takes up the space below the rows so that they stay at the top. placeRows() inserts by index
    // from 0, which keeps this stretch behind them.
    list_->addStretch();
    inner->addWidget(new ScrollPane(body, content_), 1);
    column->addWidget(content_, 1);
    new RestyleHook(this, [this] {
        setTextColour(finishedFailed_, paletteOf(this).dangerTextColor());
    });
    if (queue_) {
        connect(queue_, &TranscodeQueueService::jobsChanged, this,
                [this](const std::vector<TranscodeJob>& jobs) { render(jobs); });
        // jobsChanged reports later changes, so the jobs already in the queue have to be fetched
        // once here.
        render(queue_->snapshot());
    } else {
        render({});
    }
}

// Draws at once with the profiles from the last read, then again when the new read is back. The
// redraw also picks up the service's processing and auto-resume state, which redraw() asks for
// each time.
void TranscodeQueueTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw();
    if (!customProfileRows_) return;
    // The job works on a copy of the function, so the background part does not touch the tab's
    // members.
    calls_.run<std::optional<std::vector<TranscodeProfileRow>>>(
        [customProfileRows = customProfileRows_](std::stop_token) { return customProfileRows(); },
        [this](const std::optional<std::vector<TranscodeProfileRow>>& rows) {
            // No value means the read gave no result; the profiles known so far are kept instead
            // of being emptied.
            if (!rows) return;
            customRows_ = *rows;
            redraw();
        });
}

// Builds the banner with empty texts. redraw() fills them and decides whether it shows.
QWidget* TranscodeQueueTab::makeBanner() {
    banner_ = new PaintedPanel(this);
    banner_->setObjectName(QStringLiteral("transcode-queue-waiting"));
    banner_->setRadius(8);
    auto* row = new QHBoxLayout(banner_);
    row->setContentsMargins(14, 10, 14, 10);
    auto* texts = new QVBoxLayout;
    bannerTitle_ = toneLabel(QString(), 13, TextTone::Primary, 600, banner_);
    bannerText_ = toneLabel(QString(), 12, TextTone::Secondary, 400, banner_);
    texts->addWidget(bannerTitle_);
    texts->addWidget(bannerText_);
    row->addLayout(texts, 1);
    startQueue_ = new PrimaryButton(QString(), banner_);
    startQueue_->setObjectName(QStringLiteral("transcode-queue-start"));
    connect(startQueue_, &QPushButton::clicked, this, [this] { queue_->startQueue(); });
    QPushButton* removeThem = secondaryButton(QStringLiteral("Remove them"), banner_);
    removeThem->setObjectName(QStringLiteral("transcode-queue-remove-waiting"));
    connect(removeThem, &QPushButton::clicked, this, [this] { removeWaitingJobs(); });
    row->addWidget(startQueue_);
    row->addWidget(removeThem);
    new RestyleHook(banner_, [this] { banner_->setFill(paletteOf(this).infoBackgroundColor()); });
    return banner_;
}

QWidget* TranscodeQueueTab::makeToolbar() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Starts with an empty configuration; showSelection() supplies the real one on each redraw.
    selectionBar_ = new SelectionBar({}, bar);
    countLine_ = toneLabel(QString(), 12, TextTone::Secondary, 400, bar, false);
    countLine_->setObjectName(QStringLiteral("transcode-queue-count"));
    clearFailed_ = secondaryButton(QStringLiteral("Clear failed"), bar);
    clearFailed_->setObjectName(QStringLiteral("transcode-queue-clear-failed"));
    // Both clear buttons share one flow, and the argument limits it to failed jobs.
    connect(clearFailed_, &QPushButton::clicked, this, [this] { clearFlow(true); });
    clearFinished_ = secondaryButton(QStringLiteral("Clear finished"), bar);
    clearFinished_->setObjectName(QStringLiteral("transcode-queue-clear-finished"));
    connect(clearFinished_, &QPushButton::clicked, this, [this] { clearFlow(false); });
    row->addWidget(selectionBar_);
    row->addWidget(countLine_);
    row->addStretch();
    row->addWidget(clearFailed_);
    row->addWidget(clearFinished_);
    return bar;
}

// Until the user has clicked the header, the answer is worked out from the current jobs_, so the
// section may open or close as the jobs change.
bool TranscodeQueueTab::finishedOpen() const {
    return finishedChoice_.value_or(finishedSectionOpenByDefault(jobs_));
}

// Compares the new list with the old one in three steps: log what changed, drop the rows of jobs
// that are gone, then add rows for new numbers. Rows of jobs that stay are reused.
void TranscodeQueueTab::render(const std::vector<TranscodeJob>& jobs) {
    QSet<int> listed;
    for (const TranscodeJob& job : jobs) {
        listed.insert(job.jobNumber);
        // jobs_ still holds the previous list here, so it must not be replaced before this loop. A
        // line is logged for a new job or a changed status, which keeps progress updates out of
        // the log.
        const auto before = std::find_if(jobs_.begin(), jobs_.end(),
                                         [&](const TranscodeJob& shown) { return shown.jobNumber == job.jobNumber; });
        if (before == jobs_.end() || before->status != job.status)
            qInfo().noquote() << QStringLiteral("TranscodeQueueTab: job %1 shows \"%2\"")
                                     .arg(job.jobNumber)
                                     .arg(transcodeJobStatusView(job).label);
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (listed.contains(it.key())) {
            ++it;
            continue;
        }
        // The list may have changed because of a click inside this very row, whose handler would
        // then still be running. deleteLater() puts the deletion off until control is back in the
        // event loop.
        it.value()->deleteLater();
        it = rows_.erase(it);
    }
    jobs_ = jobs;
    // The lambdas are matched to the struct's fields by position: select, cancel, remove,
    // deletePartial, keepPartial, revealPartial. The last five have the same signature, so
    // swapping two of them, or two fields, would still compile and wire the buttons wrongly.
    TranscodeQueueRowActions actions{
        [this](int job, bool on) { selectJob(job, on); },
        [this](int job) { cancelFlow(job); },
        [this](int job) { removeJob(job); },
        [this](int job) { deletePartialFlow(job); },
        [this](int job) { queue_->forgetPartialOutput(job); },
        [this](int job) {
            // Looks the job up at click time, so the path is the current one. Nothing happens if
            // the job is gone, has no partial file or no reveal function was given.
            for (const TranscodeJob& shown : jobs_)
                if (shown.jobNumber == job && shown.partialOutputPath && reveal_) reveal_(*shown.partialOutputPath);
        },
    };
    for (const TranscodeJob& job : jobs_)
        if (!rows_.contains(job.jobNumber)) rows_.insert(job.jobNumber, new TranscodeQueueRow(job, actions, this));
    redraw();
}

void TranscodeQueueTab::redraw() {
    const QSet<int> selectable = selectableJobNumbers(jobs_);
    // Drops picks that are gone or can no longer be selected, before the rows and the selection
    // bar read the set: {3, 5, 8} with {5, 8, 9} selectable becomes {5, 8}.
    selected_.intersect(selectable);
    empty_->setVisible(jobs_.empty());
    content_->setVisible(!jobs_.empty());
    int queued = 0;
    int finished = 0;
    int failed = 0;
    for (const TranscodeJob& job : jobs_) {
        if (job.status == TranscodeStatus::queued) ++queued;
        if (isFinishedTranscodeStatus(job.status)) ++finished;
        if (job.status == TranscodeStatus::failed) ++failed;
        // The profile lookup uses customRows_, which is empty until the first background read
        // returns; that is why its callback redraws.
        rows_.value(job.jobNumber)
            ->showJob(job, selected_.contains(job.jobNumber),
                      transcodeJobLoadVerdict(job, transcodeJobProfile(job, customRows_)));
    }
    const bool processing = queue_ && queue_->isProcessing();
    const bool autoResume = queue_ && queue_->isAutoResumePending();
    // The texts below are set even while the banner is hidden, so they are right as soon as it
    // shows.
    banner_->setVisible(queued > 0 && !processing);
    bannerTitle_->setText(waitingBannerTitle(queued));
    bannerText_->setText(autoResume ? QStringLiteral("They were queued in an earlier session and start on their own "
                                                     "in a few seconds. Remove them if you no longer want them.")
                                    : QStringLiteral("They were queued in an earlier session. Start them, or remove "
                                                     "the ones you no longer want."));
    startQueue_->setText(autoResume ? QStringLiteral("Start now") : QStringLiteral("Start them"));
    showSelection();
    countLine_->setText(transcodeQueueCountLine(jobs_));
    clearFailed_->setVisible(failed > 0);
    clearFinished_->setVisible(finished > 0);
    const bool open = finishedOpen();
    finishedHeader_->setVisible(finished > 0);
    chevron_->setText(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
    finishedTitle_->setText(QStringLiteral("Finished (%1)").arg(finished));
    finishedFailed_->setText(QStringLiteral("%1 failed").arg(failed));
    finishedFailed_->setVisible(failed > 0);
    placeRows();
}

// Puts the unfinished jobs first, then the finished header, then the finished jobs, each group in
// the order of jobs_.
void TranscodeQueueTab::placeRows() {
    std::vector<QWidget*> order;
    std::vector<TranscodeQueueRow*> finishedRows;
    for (const TranscodeJob& job : jobs_) {
        TranscodeQueueRow* row = rows_.value(job.jobNumber);
        if (isFinishedTranscodeStatus(job.status)) finishedRows.push_back(row);
        else order.push_back(row);
    }
    order.push_back(finishedHeader_);
    const bool open = finishedOpen();
    for (TranscodeQueueRow* row : finishedRows) {
        order.push_back(row);
        row->setVisible(open);
    }
    // Moves a widget just when it is not at its index yet. A row awaiting deletion is pushed back:
    // with A, B, C and the header in place and B gone, C moves to 1 and the header to 2, leaving B
    // behind them.
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        if (list_->indexOf(order[i]) == i) continue;
        list_->removeWidget(order[i]);
        list_->insertWidget(i, order[i]);
    }
    // The bound is the number of unfinished rows: two of them, the header and three finished make
    // 6 - 3 - 1 = 2. They are shown explicitly because a row hidden in the closed section stays
    // hidden if its job becomes unfinished again.
    for (int i = 0; i < static_cast<int>(order.size()) - static_cast<int>(finishedRows.size()) - 1; ++i)
        order[i]->setVisible(true);
}

void TranscodeQueueTab::showSelection() {
    const QSet<int> selectable = selectableJobNumbers(jobs_);
    SelectionBarConfig config;
    config.allSelected = transcodeSelectAllState(selected_, selectable);
    config.selectAllEnabled = !selectable.isEmpty();
    config.selectAllTooltip =
        QStringLiteral("Select every job that is not running. A running job is cancelled with its own button.");
    config.selectedCount = static_cast<int>(selected_.size());
    // Works out the selectable jobs at the click instead of keeping the set from the last redraw.
    // With 1, 2 and 3 selectable and just 2 picked, the first click selects all three and the next
    // one clears them.
    config.onSelectAll = [this] {
        const QSet<int> all = selectableJobNumbers(jobs_);
        if (transcodeSelectAllState(selected_, all) == std::optional<bool>(true)) selected_.clear();
        else selected_ = all;
        redraw();
    };
    config.onClear = [this] {
        selected_.clear();
        redraw();
    };
    SelectionBarAction remove;
    remove.label = QStringLiteral("Remove selected");
    remove.key = QStringLiteral("transcode-queue-remove-selected");
    remove.onTriggered = [this] { removeSelectedFlow(); };
    config.actions.push_back(std::move(remove));
    selectionBar_->setConfig(std::move(config));
}

// The full redraw brings the select-all state and the count along, and takes the tick back if the
// job can no longer be selected.
void TranscodeQueueTab::selectJob(int jobNumber, bool selected) {
    if (selected) selected_.insert(jobNumber);
    else selected_.remove(jobNumber);
    redraw();
}

// The row stays until the service publishes a list without the job; here just the pick is dropped.
void TranscodeQueueTab::removeJob(int jobNumber) {
    selected_.remove(jobNumber);
    queue_->removeJobs({jobNumber});
}

// Collects the numbers before asking the service, because a list published during removeJobs()
// would replace jobs_ in the middle of the loop.
void TranscodeQueueTab::removeWaitingJobs() {
    QList<int> waiting;
    for (const TranscodeJob& job : jobs_)
        if (isWaitingTranscodeStatus(job.status)) waiting << job.jobNumber;
    if (!waiting.isEmpty()) queue_->removeJobs(waiting);
}

}  // namespace vlx
