/*
 * Draws the card that runs one pipeline by hand over a queue of files: a drop zone, one row per
 * queued file, and the buttons that run, clear and stop. The card keeps no queue of its own.
 * Clicks, drops and key presses become calls on the panel model, and refresh() reads the model's
 * snapshot back, throws the old rows away and builds new ones. The drop zone reports through its
 * signals dropped and clicked, which the card's constructor connects. Colours are looked up from
 * the palette inside restyle hooks instead of being stored, so each hook can be run again when the
 * look changes.
 */
#include "app/automation/ui/pipelines/run_card.h"

#include "app/automation/pipeline_screens/run_queue_texts.h"
#include "app/automation/pipeline_screens/template_list_rules.h"
#include "app/automation/ui/pipelines/pipeline_widget_parts.h"
#include "app/db/tables/pipeline_step.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/status_rows.h"
#include "app/ui_kit/ui_scope.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

namespace {

// Builds the numbered object names of rows and their parts: prefix "queue-row-" with index 3 gives
// "queue-row-3". The style sheet in makeChip selects by such a name, so the number also keeps one
// row's rule off the others.
QString rowKey(const char* prefix, int index) {
    return QString::fromLatin1(prefix) + QString::number(index);
}

// Returns the fill first and the ink second; callers unpack them in that order. Waiting and
// Pending break out to the neutral pair at the end. They are listed instead of covered by a
// default, so a compiler that checks enum switches can point out a look added later.
std::pair<QColor, QColor> chipColours(RunChipLook look, const AppPalette& palette) {
    switch (look) {
        case RunChipLook::Success:
            return {palette.successBackgroundColor(), palette.successColor()};
        case RunChipLook::Error:
            return {palette.errorBackgroundColor(), palette.errorTextColor()};
        case RunChipLook::Warning:
            return {palette.warningBackgroundColor(), palette.warningTextColor()};
        case RunChipLook::Review:
            return {palette.ambiguousBackgroundColor(), palette.contrastWarningColor()};
        case RunChipLook::Amber:
            return {palette.statusPillBackgroundColor(), palette.amberAccentColor()};
        case RunChipLook::Running:
            return {palette.accentColor(), palette.backgroundColor()};
        case RunChipLook::Waiting:
        case RunChipLook::Pending:
            break;
    }
    return {palette.surfaceVariantColor(), palette.textSecondaryColor()};
}

// The mark in front of a chip's text; none for "Pending", a turning ring for
// "Running".
std::optional<Glyph> chipGlyph(RunChipLook look) {
    switch (look) {
        case RunChipLook::Success:
            return Glyph::Success;
        case RunChipLook::Error:
            return Glyph::Error;
        case RunChipLook::Warning:
            return Glyph::Close;
        case RunChipLook::Review:
            return Glyph::Warning;
        case RunChipLook::Amber:
            return Glyph::Check;
        case RunChipLook::Waiting:
            return Glyph::Info;
        // Running yields no glyph because makeChip tests for it first and draws the ring instead.
        // Pending really has no mark, so its chip holds text alone.
        case RunChipLook::Running:
        case RunChipLook::Pending:
            break;
    }
    return std::nullopt;
}

// The status chip of a row: its mark and text on the look's tint.
QWidget* makeChip(const RunChip& chip, int position, QWidget* parent) {
    auto* box = new QFrame(parent);
    // The name has to be set before the restyle hook below is made, since the hook builds its
    // selector from objectName().
    box->setObjectName(rowKey("queue-row-chip-box-", position));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 1, 8, 1);
    row->setSpacing(4);
    const RunChipLook look = chip.look;
    if (look == RunChipLook::Running) {
        auto* ring = new ProgressRing(10, 1.5, box);
        ring->setObjectName(rowKey("queue-row-chip-ring-", position));
        row->addWidget(ring);
    } else if (const std::optional<Glyph> glyph = chipGlyph(look)) {
        auto* mark = new QLabel(box);
        mark->setObjectName(rowKey("queue-row-chip-icon-", position));
        new RestyleHook(mark, [mark, look, glyph = *glyph] {
            // The palette is read on every call and only the look and the glyph are captured, so
            // the mark is repainted in the current theme's ink. The pixmap is rendered for the
            // label's own pixel ratio to stay sharp on scaled screens.
            const AppPalette palette = paletteOf(mark);
            // The fallback chip's mark has a gold of its own.
            const QColor ink = look == RunChipLook::Amber ? QColor(palette.isDark() ? 0xFFD066 : 0x5D4000)
                                                          : chipColours(look, palette).second;
            mark->setPixmap(glyphPixmap(glyph, ink, 12, mark->devicePixelRatioF()));
        });
        row->addWidget(mark);
    }
    auto* text = new QLabel(chip.text, box);
    text->setObjectName(rowKey("queue-row-chip-", position));
    row->addWidget(text);
    // The ink goes in the box's style sheet too: a palette colour on the text
    // would be taken back whenever the box is styled again.
    new RestyleHook(box, [box, look] {
        const auto [fill, ink] = chipColours(look, paletteOf(box));
        // For position 3 the selectors become "#queue-row-chip-box-3" for the fill and
        // "#queue-row-chip-box-3 QLabel" for the ink, so one sheet colours both the box and the
        // label inside it.
        box->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 9px; } #%1 QLabel { color: %3; }")
                               .arg(box->objectName(), cssColor(fill), cssColor(ink)));
    });
    return box;
}

}  // namespace

// A frame takes neither drops nor keyboard focus by default, so both are switched on here; without
// the focus policy keyPressEvent would not be reached by tabbing or clicking. The label is created
// in the initialiser list because restyle() writes to it.
QueueDropZone::QueueDropZone(QWidget* parent) : QFrame(parent), text_(new QLabel(this)) {
    setObjectName(QStringLiteral("run-drop-zone"));
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Pick files to queue"));
    setMinimumHeight(72);
    auto* row = new QHBoxLayout(this);
    text_->setAlignment(Qt::AlignCenter);
    row->addWidget(text_);
    new RestyleHook(this, [this] { restyle(); });
}

void QueueDropZone::setHasEntries(bool hasEntries) {
    hasEntries_ = hasEntries;
    restyle();
}

// Derives the text, border and fill from the two flags hasEntries_ and dragging_, so whoever
// changes a flag must call this afterwards. Keyboard focus needs no flag: the :focus rule in the
// sheet turns the dashed border solid.
void QueueDropZone::restyle() {
    const AppPalette palette = paletteOf(this);
    text_->setText(QStringLiteral("⤓  ") + dropZoneText(hasEntries_, dragging_));
    const QColor border = dragging_ ? palette.accentColor() : palette.borderColor();
    const QString fill = dragging_ ? palette.infoBackgroundColor().name() : QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("#run-drop-zone { border: 2px dashed %1; border-radius: 8px; background: %2; } "
                                 "#run-drop-zone:focus { border-style: solid; }")
                      .arg(border.name(), fill));
}

void QueueDropZone::dragEnterEvent(QDragEnterEvent* event) {
    // A drag without URLs is left unaccepted, so Qt sends no later drop for it, and the highlight
    // stays off.
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    dragging_ = true;
    restyle();
}

void QueueDropZone::dragLeaveEvent(QDragLeaveEvent* event) {
    QFrame::dragLeaveEvent(event);
    dragging_ = false;
    restyle();
}

void QueueDropZone::dropEvent(QDropEvent* event) {
    // Qt sends no leave event after a drop, so the highlight has to be cleared here as well as in
    // dragLeaveEvent.
    dragging_ = false;
    restyle();
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Only URLs that name local files become paths. Two files and a web link dropped together
        // yield two paths; a web link alone yields an empty list, which is still emitted.
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    Q_EMIT dropped(paths);
}

// Acts on release and only inside the zone, so a press can be called off by dragging the pointer
// away before letting go.
void QueueDropZone::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Only the main button opens the picker, as for any button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

// Space, Return and Enter emit the same signal as a mouse click, so the card needs a single
// handler. Other keys go to the base class, which lets them travel on to the parent.
void QueueDropZone::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

RunCard::RunCard(PipelinesPanelModel& model, PipelineTemplate pipeline, Actions actions, QWidget* parent)
    : QFrame(parent), model_(model), pipeline_(std::move(pipeline)), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("run-card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    // Reads the member, not the parameter, which the initialiser list has already moved from.
    const QString noun = templateNoun(pipeline_);
    column->addWidget(toneLabel(QStringLiteral("Run this %1 manually").arg(noun), 15, TextTone::Primary, 600, this));
    summary_ = toneLabel({}, 12, TextTone::Secondary, 500, this);
    summary_->setObjectName(QStringLiteral("run-queue-header"));
    column->addWidget(summary_);
    column->addWidget(toneLabel(runCardHint(noun == QLatin1StringView("action")), 12, TextTone::Muted, 400, this));
    rowsArea_ = new QWidget(this);
    rows_ = new QVBoxLayout(rowsArea_);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(4);
    column->addWidget(rowsArea_);
    dropZone_ = new QueueDropZone(this);
    column->addWidget(dropZone_);
    connect(dropZone_, &QueueDropZone::dropped, this, [this](const QStringList& paths) { model_.queueFiles(paths); });
    connect(dropZone_, &QueueDropZone::clicked, this, [this] {
        // A click opens the picker only while the queue is idle and a picker was supplied. Dropped
        // paths take the other route and go straight to the model without this check.
        if (!model_.queueRunning() && actions_.pickFiles) actions_.pickFiles();
    });
    OfferedAction::backedBy(actions_.pickFiles).applyToPartOf(*dropZone_, QStringLiteral("Pick files to queue"));
    auto* buttons = new QHBoxLayout;
    run_ = new PrimaryButton(QString(), this);
    run_->setObjectName(QStringLiteral("run-queue-run"));
    connect(run_, &QPushButton::clicked, this, [this] { model_.runQueuedFiles(pipeline_); });
    clear_ = secondaryButton(QStringLiteral("Clear queue"), this);
    clear_->setObjectName(QStringLiteral("run-queue-clear"));
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clearQueue(); });
    runRing_ = new ProgressRing(16, 2, this);
    runRing_->setObjectName(QStringLiteral("run-queue-running-ring"));
    stop_ = secondaryButton(QStringLiteral("Stop"), this);
    stop_->setObjectName(QStringLiteral("run-queue-stop"));
    connect(stop_, &QPushButton::clicked, this, [this] { model_.stopRun(); });
    // The red of Stop follows the theme, and only while it can be pressed.
    new RestyleHook(stop_, [this] { restyleStop(); });
    buttons->addWidget(runRing_);
    buttons->addWidget(run_);
    buttons->addWidget(clear_);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // The summary, the Run label and the rows are still empty at this point; this first call fills
    // them and sets which buttons show. It must come after all the widgets it touches have been
    // created.
    refresh();
}

// Brings the whole card in line with the model's current snapshot. Rows are rebuilt instead of
// patched, while the fixed widgets made in the constructor only have their text, visibility and
// enabled state changed.
void RunCard::refresh() {
    const RunQueueSnapshot& snapshot = model_.queueSnapshot();
    const RunQueueTally tally = tallyRunQueue(snapshot);
    summary_->setText(runQueueSummaryLine(tally));
    summary_->setVisible(tally.entries > 0);
    // takeAt returns null once the layout is empty, which ends the loop. Deleting the item frees
    // only the layout's entry, so the widget is dealt with separately. It is hidden at once and
    // deleted later, because a refresh may be reached from a click on one of these very rows,
    // whose handler must be able to finish.
    while (QLayoutItem* item = rows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // At most kShownRows rows are built, taken from the front of the queue. With kShownRows + 3
    // entries the line below the rows reads "and 3 more".
    const int shown = std::min(tally.entries, kShownRows);
    for (int position = 0; position < shown; ++position)
        rows_->addWidget(makeRow(snapshot.items[static_cast<std::size_t>(position)], position, tally.running));
    if (tally.entries > shown)
        rows_->addWidget(toneLabel(QStringLiteral("and %1 more").arg(tally.entries - shown), 12, TextTone::Muted, 400));
    rowsArea_->setVisible(tally.entries > 0);
    dropZone_->setHasEntries(tally.entries > 0);
    run_->setText(runButtonLabel(tally, templateNoun(pipeline_)));
    // Run needs at least one pending entry, while Clear needs only an entry of any kind. With four
    // entries and none pending, Run is disabled and Clear still works.
    run_->setEnabled(!tally.running && tally.pending >= 1);
    clear_->setVisible(!tally.running);
    clear_->setEnabled(tally.entries >= 1);
    stop_->setVisible(tally.running);
    runRing_->setVisible(tally.running);
    // The enabled state is set before restyleStop(), which picks the icon by it. In the other
    // order the red cross would reflect the previous state.
    stop_->setEnabled(!tally.stopping);
    restyleStop();
    stop_->setText(tally.stopping ? QStringLiteral("Stopping…") : QStringLiteral("Stop"));
    stop_->setToolTip(tally.stopping
                          ? QStringLiteral("Stop already requested — finishing the steps that are running, then halting")
                          : QStringLiteral("Stop every file that is running and skip the ones still waiting"));
}

void RunCard::restyleStop() {
    // An empty icon removes the cross while the button is disabled, as after a stop has been
    // requested.
    stop_->setIcon(stop_->isEnabled() ? glyphIcon(Glyph::Close, paletteOf(stop_).errorTextColor(), 14) : QIcon());
}

// Sees the events of the rows that makeRow installs it on; the queueItemId property both marks a
// row and says which entry it shows. Labels leave mouse events unhandled, so a click on them
// reaches the row, whereas an enabled button keeps its own click and the chevron does not toggle
// twice.
bool RunCard::eventFilter(QObject* watched, QEvent* event) {
    // A click anywhere on a row opens or closes its preview.
    if (event->type() == QEvent::MouseButtonRelease && watched->property("queueItemId").isValid()) {
        model_.toggleExpanded(watched->property("queueItemId").toLongLong());
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Works the lines out anew from the stored steps, the file's name and the model's summary sources
// each time an expanded row is built. Nothing is cached, so the preview is as fresh as the last
// refresh.
QWidget* RunCard::makePreview(const RunQueueItem& item, QWidget* parent) {
    auto* preview = new QWidget(parent);
    auto* column = new QVBoxLayout(preview);
    column->setContentsMargins(28, 2, 0, 4);
    const auto lines = runQueuePreview(decodePipelineSteps(pipeline_.stepsJson), QFileInfo(item.path).fileName(),
                                       model_.summarySources());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const RunPreviewLine& line = lines[i];
        QWidget* text = nullptr;
        // A line without a label is a notice spanning the full width. Plain text is forced because
        // a QLabel would otherwise guess the format and could render markup found in the value.
        if (line.label.isEmpty()) {
            auto* notice = new QLabel(line.value, preview);
            notice->setTextFormat(Qt::PlainText);
            notice->setWordWrap(true);
            setTextTone(notice, TextTone::Muted);
            text = notice;
        } else {
            // A fallback runs only when the step it watches failed: muted.
            text = new LabelledValueRow(line.label, line.value, line.look == RunPreviewLine::Look::FinalName,
                                        line.look == RunPreviewLine::Look::Note || line.branchOf.has_value(),
                                        preview);
        }
        if (!line.branchOf) {
            column->addWidget(text);
            continue;
        }
        // A fallback's line hangs off its step behind an amber bar.
        auto* branch = new QWidget(preview);
        // The name carries the index of the line just before this one: a fallback at index 2 is
        // named "preview-branch-1".
        branch->setObjectName(rowKey("preview-branch-", static_cast<int>(i) - 1));
        auto* row = new QHBoxLayout(branch);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(13);
        auto* bar = new PaintedPanel(branch);
        bar->setFixedWidth(3);
        new RestyleHook(bar, [bar] { bar->setFill(paletteOf(bar).amberAccentColor()); });
        row->addWidget(bar);
        // The text was created as a child of the preview; adding it to this layout moves it under
        // the branch widget, beside the bar.
        row->addWidget(text, 1);
        column->addWidget(branch);
    }
    return preview;
}

// Builds one row from top to bottom: the line with chevron, chip, name and remove button, then the
// preview if it is open, then whatever the entry's status has to say. The position serves as the
// suffix of the object names and as the index used for removal.
QWidget* RunCard::makeRow(const RunQueueItem& item, int position, bool) {
    auto* row = new QFrame(rowsArea_);
    row->setObjectName(rowKey("queue-row-", position));
    row->setProperty("queueItemId", item.id);
    row->installEventFilter(this);
    row->setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(8, 4, 8, 4);
    auto* line = new QHBoxLayout;
    const bool expanded = model_.isExpanded(item.id);
    auto* chevron = new QToolButton(row);
    chevron->setObjectName(rowKey("queue-row-expand-", position));
    chevron->setText(expanded ? QStringLiteral("▾") : QStringLiteral("▸"));
    chevron->setAutoRaise(true);
    chevron->setToolTip(expanded ? QStringLiteral("Hide the preview") : QStringLiteral("Show the live preview"));
    // The id is copied for the handler because the item belongs to the snapshot, which may have
    // changed by the time of the click.
    const qint64 itemId = item.id;
    connect(chevron, &QToolButton::clicked, this, [this, itemId] { model_.toggleExpanded(itemId); });
    line->addWidget(chevron, 0, Qt::AlignTop);
    line->addWidget(makeChip(runQueueChip(item), position, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    // A long name or step is cut after two lines rather than growing the row.
    auto* name = new ElidedLabel(QFileInfo(item.path).fileName(), 2, row);
    name->setObjectName(rowKey("queue-row-name-", position));
    // File names are shown literally, so a name containing "<b>" is not taken for markup.
    name->setTextFormat(Qt::PlainText);
    QFont nameFont = name->font();
    nameFont.setWeight(QFont::Medium);
    name->setFont(nameFont);
    setTextTone(name, TextTone::Primary);
    texts->addWidget(name);
    if (item.status == RunQueueStatus::Running) {
        auto* progress = new ElidedLabel(runQueueProgressText(item), 2, row);
        progress->setObjectName(rowKey("queue-row-step-", position));
        progress->setTextFormat(Qt::PlainText);
        setTextTone(progress, TextTone::Secondary);
        texts->addWidget(progress);
    }
    line->addLayout(texts, 1);
    auto* remove = new QToolButton(row);
    remove->setText(QStringLiteral("✕"));
    remove->setAutoRaise(true);
    remove->setObjectName(rowKey("queue-row-remove-", position));
    const bool running = item.status == RunQueueStatus::Running;
    // Only the entry being processed is locked; waiting and finished ones can be removed even
    // during a run.
    remove->setEnabled(!running);
    remove->setToolTip(running ? QStringLiteral("This file is being processed now — use Stop to halt the run")
                               : QStringLiteral("Remove from queue"));
    // Removal goes by place in the queue, unlike the toggle, which goes by id. It therefore relies
    // on the rows being rebuilt whenever entries are added, removed or reordered.
    connect(remove, &QToolButton::clicked, this, [this, position] { model_.removeQueueEntry(position); });
    line->addWidget(remove, 0, Qt::AlignTop);
    column->addLayout(line);
    if (expanded) column->addWidget(makePreview(item, row));

    // An absent message and an empty one count alike. A failed entry without a message matches no
    // branch below and shows only its chip, while a handled one still gets its fallback sentence
    // and leaves out just the details.
    const bool hasMessage = item.message && !item.message->isEmpty();
    if (item.status == RunQueueStatus::Failed && hasMessage) {
        column->addWidget(toneLine(QStringLiteral("This file could not be processed."), &AppPalette::dangerTextColor,
                                   rowKey("queue-row-failed-", position), row));
        column->addWidget(new ErrorDetailsRow(*item.message, 12, 6, row));
    } else if (item.status == RunQueueStatus::Handled) {
        column->addWidget(toneLine(fallbackSentence(item.handledSteps), &AppPalette::amberAccentColor,
                                   rowKey("queue-row-fallback-", position), row));
        if (hasMessage) column->addWidget(new ErrorDetailsRow(*item.message, 12, 6, row));
    } else if (item.status == RunQueueStatus::Done && item.note) {
        column->addWidget(toneLine(*item.note, &AppPalette::amberAccentColor, rowKey("queue-row-note-", position), row));
    } else if (item.status == RunQueueStatus::Review) {
        // The message is passed on as it is, present or not; reviewSentence chooses the wording
        // for both cases.
        column->addWidget(
            toneLine(reviewSentence(item.message), &AppPalette::contrastWarningColor, rowKey("queue-row-review-", position), row));
        QPushButton* smart = secondaryButton(QStringLiteral("Review in Smart tab"), row);
        smart->setObjectName(rowKey("queue-row-review-smart-", position));
        OfferedAction::backedBy(actions_.showSmartTab).applyTo(*smart, QString());
        connect(smart, &QPushButton::clicked, this, [this] {
            // Checked again at the click, so an unset action is never called, whatever state the
            // button is in.
            if (actions_.showSmartTab) actions_.showSmartTab();
        });
        column->addWidget(smart, 0, Qt::AlignLeft);
    }
    return row;
}

}  // namespace vlx
