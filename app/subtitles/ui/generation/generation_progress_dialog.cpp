/*
 * Shows the generation queue in two views, a dialog with a card per job and a compact notice bar
 * that opens that dialog. Both keep a reference to the queue, which must therefore outlive them,
 * and both redraw from `rows()` when it signals `rowsChanged`. Buttons call the queue and leave
 * the display alone; the redraw follows from the queue's signal. The dialog adds a one-second
 * timer so that times move on while a job is unfinished.
 */
#include "app/subtitles/ui/generation/generation_progress_dialog.h"

#include "app/subtitles/generation/generation_row_texts.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/notices.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

// The kit's text tones: what needs attention stands out, the rest is muted.
TextTone toneOf(GenerationChipTone tone) {
    return tone == GenerationChipTone::muted ? TextTone::Muted : TextTone::Accent;
}

// Builds a card from one snapshot of a row. Cards are not updated in place: `showRows()` throws
// them away and calls this again, so nothing that must last may be kept in a card.
QWidget* jobRow(const SubtitleGenQueueRow& row, SubtitleGenerationQueue& queue, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("generation-row"));
    card->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(card);
    auto* top = new QHBoxLayout;
    QLabel* title = toneLabel(generationRowTitle(row), 13, TextTone::Primary, 600, card);
    // A label otherwise guesses whether its text is rich text; a title containing something like
    // "<b>" is shown literally this way.
    title->setTextFormat(Qt::PlainText);
    top->addWidget(title, 1);
    const GenerationChip chip = generationChipOf(row);
    top->addWidget(toneLabel(chip.label, 11, toneOf(chip.tone), 600, card));
    if (isCancellableRow(row)) {
        auto* cancel = new QToolButton(card);
        cancel->setText(QStringLiteral("×"));
        cancel->setToolTip(QStringLiteral("Cancel this job"));
        cancel->setAccessibleName(QStringLiteral("Cancel this job"));
        // The key is copied because `row` refers to a vector local to `showRows()`, which is gone
        // by the time of a click. The queue is held by reference.
        QObject::connect(cancel, &QToolButton::clicked, card, [&queue, key = row.key] { queue.cancelQueuedRow(key); });
        top->addWidget(cancel);
    }
    layout->addLayout(top);
    if (!isFinishedRowStatus(row.status)) {
        auto* bar = new QProgressBar(card);
        // A thousand steps give the bar a resolution of a tenth of a percent: a fraction of 0.256
        // becomes 256.
        bar->setRange(0, 1000);
        bar->setValue(qRound(rowBarFraction(row) * 1000));
        bar->setTextVisible(false);
        bar->setMaximumHeight(6);
        layout->addWidget(bar);
    }
    // The current time is passed in afresh at each rebuild, which is what lets the one-second
    // timer move the times on.
    QLabel* detail = toneLabel(generationDetailLine(row, QDateTime::currentDateTimeUtc()), 11, TextTone::Muted, 400, card);
    detail->setTextFormat(Qt::PlainText);
    layout->addWidget(detail);
    if (row.detailText) layout->addWidget(new ErrorDetailsRow(*row.detailText, 11, std::nullopt, card));
    return card;
}

}  // namespace

GenerationProgressDialog::GenerationProgressDialog(SubtitleGenerationQueue& queue, QWidget* parent)
    : QDialog(parent), queue_(queue) {
    setObjectName(QStringLiteral("generation-progress-dialog"));
    setWindowTitle(QStringLiteral("Generating subtitles"));
    setMaximumSize(720, 640);
    auto* layout = new QVBoxLayout(this);
    auto* body = new QWidget(this);
    rows_ = new QVBoxLayout(body);
    rows_->setSpacing(10);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes ownership of the body, and with it of the cards placed in `rows_`.
    scroll->setWidget(body);
    scroll->setMinimumWidth(680);
    layout->addWidget(scroll, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    clear_ = secondaryButton(QStringLiteral("Clear finished"), this);
    connect(clear_, &QPushButton::clicked, this, [this] { queue_.clearFinishedRows(); });
    cancelAll_ = secondaryButton(QStringLiteral("Cancel all"), this);
    connect(cancelAll_, &QPushButton::clicked, this, [this] { queue_.cancelAllRows(); });
    QPushButton* close = new PrimaryButton(QStringLiteral("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(clear_);
    buttons->addWidget(cancelAll_);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The rows' times ("· 0:12") stay current between the queue's changes.
    clock_ = new QTimer(this);
    clock_->setInterval(std::chrono::seconds(1));
    connect(clock_, &QTimer::timeout, this, &GenerationProgressDialog::showRows);
    connect(&queue_, &SubtitleGenerationQueue::rowsChanged, this, &GenerationProgressDialog::showRows);
    // Has to come last: `showRows()` uses `rows_`, `clear_`, `cancelAll_` and `clock_`, and it
    // also decides whether the timer starts at all.
    showRows();
}

void GenerationProgressDialog::showRows() {
    // `takeAt()` hands over the layout item, so it is deleted here. The widget is deleted later
    // because this may run inside the click of a cancel button on one of these cards. The trailing
    // stretch is an item without a widget.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const std::vector<SubtitleGenQueueRow> rows = queue_.rows();
    if (rows.empty()) {
        rows_->addWidget(toneLabel(QStringLiteral("No subtitle generation jobs are running."), 12, TextTone::Muted, 400,
                                   rows_->parentWidget()));
    }
    bool anyFinished = false;
    // Starts true so that an empty queue counts as finished: the timer stops, and both "Clear" and
    // "Cancel all" are hidden because the other two flags stay false.
    bool allFinished = true;
    bool anyCancellable = false;
    for (const SubtitleGenQueueRow& row : rows) {
        rows_->addWidget(jobRow(row, queue_, rows_->parentWidget()));
        anyFinished = anyFinished || isFinishedRowStatus(row.status);
        allFinished = allFinished && isFinishedRowStatus(row.status);
        anyCancellable = anyCancellable || isCancellableRow(row);
    }
    rows_->addStretch();
    clear_->setVisible(anyFinished);
    // With one job finished and one still running, `anyFinished` is true and `allFinished` false,
    // so the button shows as "Clear stopped".
    clear_->setText(allFinished ? QStringLiteral("Clear finished") : QStringLiteral("Clear stopped"));
    cancelAll_->setVisible(anyCancellable);
    if (allFinished) {
        // The timer is started only if it is idle. Calling `start()` on a running timer restarts
        // its interval, so frequent queue changes could keep pushing the next tick back.
        clock_->stop();
    } else if (!clock_->isActive()) {
        clock_->start();
    }
}

GenerationStatusBar::GenerationStatusBar(SubtitleGenerationQueue& queue, QWidget* parent)
    : QFrame(parent), queue_(queue) {
    setObjectName(QStringLiteral("generation-status-notice"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    auto* words = new QVBoxLayout;
    title_ = toneLabel(QString(), 13, TextTone::Primary, 600, this);
    text_ = toneLabel(QString(), 12, TextTone::Secondary, 400, this);
    words->addWidget(title_);
    words->addWidget(text_);
    layout->addLayout(words, 1);
    QPushButton* view = secondaryButton(QStringLiteral("View"), this);
    connect(view, &QPushButton::clicked, this, [this] {
        // Each click makes a new dialog that deletes itself when closed. It belongs to the
        // top-level window instead of this bar, and `open()` returns at once.
        auto* dialog = new GenerationProgressDialog(queue_, window());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    dismiss_ = secondaryButton(QStringLiteral("Dismiss"), this);
    connect(dismiss_, &QPushButton::clicked, this, [this] { queue_.clearFinishedRows(); });
    layout->addWidget(view);
    layout->addWidget(dismiss_);
    connect(&queue_, &SubtitleGenerationQueue::rowsChanged, this, &GenerationStatusBar::showNotice);
    // Picks up jobs that were already in the queue before the bar was made, since no signal will
    // arrive for those.
    showNotice();
}

void GenerationStatusBar::showNotice() {
    const std::optional<GenerationStatusNotice> notice = generationStatusNotice(queue_.rows());
    // Without a notice the whole bar disappears; its labels keep their old words until the next
    // notice replaces them.
    setVisible(notice.has_value());
    if (!notice) return;
    title_->setText(notice->title);
    text_->setText(notice->text);
    dismiss_->setVisible(notice->dismissible);
    qInfo().noquote() << QStringLiteral("SubtitleManagerPage: generation notice \"%1\" (%2)").arg(notice->title, notice->text);
}

}  // namespace vlx
