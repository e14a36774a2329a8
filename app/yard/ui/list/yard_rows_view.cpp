/*
 * Shows the rows and turns mouse input into a set of selected item ids in SwitchingYardState. A
 * press notes the anchors and sets the selection, moves beyond a threshold replace it with the
 * range from the drag's anchor, and a release ends the drag or opens the row's menu. The selection
 * is kept by item id, the anchors by row number. showCurrentRowText() creates the label widget
 * over the current row and tells the delegate which names to leave unpainted; the two must change
 * together, or names appear twice or not at all.
 */
#include "app/yard/ui/list/yard_rows_view.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/clipboard_copy.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/selectable_text.h"
#include "app/ui_kit/ui_scope.h"
#include "app/yard/switching_yard_state.h"
#include "app/yard/ui/actions/yard_screen_actions.h"
#include "app/yard/ui/list/yard_list_model.h"
#include "app/yard/ui/list/yard_row_delegate.h"
#include "app/yard/yard_list_frame.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace vlx {
namespace {

// A row's names as labels at the places its row paints them, so that they can
// be selected and copied; the row's tick box and badge stay painted below.
class YardRowText : public QWidget {
public:
    // The labels are children of this widget, which deletes them with itself. Plain text format
    // keeps a file name that looks like markup from being rendered as such.
    YardRowText(const QPersistentModelIndex& row, const QWidget* viewport) : row_(row), viewport_(viewport) {
        for (QLabel** label : {&original_, &proposal_, &note_}) {
            *label = new QLabel(this);
            (*label)->setTextFormat(Qt::PlainText);
            (*label)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            (*label)->setContentsMargins(0, 0, 0, 0);
        }
        original_->setObjectName(QStringLiteral("yardRowOriginalText"));
        proposal_->setObjectName(QStringLiteral("yardRowProposedText"));
        note_->setObjectName(QStringLiteral("yardRowNoteText"));
        // place() reads the font and the palette afresh, so running it again is enough to bring
        // the labels up to date.
        new RestyleHook(this, [this] { place(); });
    }

    // Takes the row's texts again, each line where the row paints it; labels
    // whose text stayed keep their selection.
    void place() {
        // A model reset invalidates the persistent index, while this widget may live on until its
        // deferred deletion; a call in between must do nothing.
        if (!row_.isValid()) return;
        // The row is painted as wide as the viewport; the row's widget may
        // reach further when the list's contents are wider.
        const YardRowDelegate::Boxes boxes = YardRowDelegate::boxesIn(QRect(0, 0, viewport_->width(), height()));
        const int lineHeight = fontMetrics().height();
        const AppPalette palette = paletteOf(this);
        const QStringList names =
            YardRowDelegate::shownLines(font(), row_.data(Qt::DisplayRole).toString(), boxes.original.width(), 2);
        show(original_, names, palette.textPrimaryColor(),
             QRect(boxes.original.left(), boxes.original.top() + (boxes.original.height() - names.size() * lineHeight) / 2,
                   boxes.original.width(), static_cast<int>(names.size()) * lineHeight));

        const QString note = row_.data(YardListModel::NonVideoNoteRole).toString();
        QFont proposalFont = font();
        proposalFont.setItalic(row_.data(YardListModel::ProposalItalicRole).toBool());
        proposal_->setFont(proposalFont);
        // The same font, width and line limit as in the delegate's paint(), so the lines break at
        // the same words. Change both together.
        const QStringList proposal =
            YardRowDelegate::shownLines(proposalFont, row_.data(YardListModel::ProposedTextRole).toString(),
                                        boxes.proposed.width(), note.isEmpty() ? 2 : 1);
        const QStringList noteLines =
            note.isEmpty() ? QStringList() : YardRowDelegate::shownLines(font(), note, boxes.proposed.width(), 1);
        const int top =
            boxes.proposed.top() + (boxes.proposed.height() - (proposal.size() + noteLines.size()) * lineHeight) / 2;
        const auto tone = static_cast<ProposalTone>(row_.data(YardListModel::ProposalToneRole).toInt());
        const int proposalHeight = static_cast<int>(proposal.size()) * lineHeight;
        show(proposal_, proposal, proposalToneColour(tone, palette),
             QRect(boxes.proposed.left(), top, boxes.proposed.width(), proposalHeight));
        show(note_, noteLines, palette.textMutedColor(),
             QRect(boxes.proposed.left(), top + proposalHeight, boxes.proposed.width(), lineHeight));
    }

protected:
    // The lines are centred in the row's height, so a new size moves them.
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    // Hides QWidget::show() within this class. An empty list of lines hides the label, which is
    // how the note disappears for a row without one.
    static void show(QLabel* label, const QStringList& lines, const QColor& colour, const QRect& box) {
        setTextColour(label, colour);
        const QString text = lines.join(QLatin1Char('\n'));
        // Setting a QLabel's text discards what the user has selected in it, so an unchanged text
        // is left alone.
        if (label->text() != text) label->setText(text);
        label->setGeometry(box);
        label->setVisible(!text.isEmpty());
    }

    // Persistent, so it keeps pointing at the same item when rows are inserted or removed above
    // it.
    QPersistentModelIndex row_;
    // Not owned; only its width is read.
    const QWidget* viewport_;
    QLabel* original_ = nullptr;
    QLabel* proposal_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace

YardRowsView::YardRowsView(SwitchingYardState& state, YardScreenActions& actions, QWidget* parent)
    : QListView(parent),
      state_(state),
      actions_(actions),
      model_(new YardListModel(state, this)),
      delegate_(new YardRowDelegate(this)) {
    setObjectName(QStringLiteral("yardRows"));
    // The model and the delegate are children of the view, which deletes them.
    setModel(model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    // Qt's own selection stays off because the ticked items live in state_; two selections would
    // drift apart.
    setSelectionMode(QAbstractItemView::NoSelection);
    // rowAt() takes the scroll bar's value as pixels. Scrolling per item would make that value a
    // row number.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, which is all a drag needs.
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(kAutoScrollStep);
    autoScroll_.setInterval(kAutoScrollInterval);
    connect(&autoScroll_, &QTimer::timeout, this, &YardRowsView::autoScroll);
    // The view drops its row widgets on a reset before these run.
    connect(model_, &QAbstractItemModel::modelReset, this, &YardRowsView::showCurrentRowText);
    connect(model_, &QAbstractItemModel::dataChanged, this, &YardRowsView::showCurrentRowText);
}

void YardRowsView::showCurrentRowText() {
    const QSet<qint64> selection = model_->visibleSelection();
    // Example: with item 7 current, a selection of 7 and 9 keeps 7; a selection of just 9 makes 9
    // current; 9 and 12 leave none, which is 0.
    if (!selection.contains(currentId_)) currentId_ = selection.size() == 1 ? *selection.begin() : 0;
    const std::vector<qint64>& ids = model_->rowIds();
    const auto found = std::find(ids.begin(), ids.end(), currentId_);
    const QModelIndex row = found == ids.end() ? QModelIndex() : model_->index(static_cast<int>(found - ids.begin()));
    // The row is the same and its widget still exists, so only the texts and places are renewed
    // and the user's text selection can survive. The cast holds because currentText_ is only ever
    // set to a YardRowText, further down.
    if (row.isValid() && currentText_ && currentRow_ == row) {
        static_cast<YardRowText*>(currentText_.data())->place();
        return;
    }
    // After a model reset the old index is invalid and the view has already dropped its widget, so
    // there is nothing to take away.
    if (currentRow_.isValid()) setIndexWidget(currentRow_, nullptr);
    currentRow_ = row;
    delegate_->setNamesShownAbove(row.isValid() ? currentId_ : 0);
    if (row.isValid()) {
        auto* text = new YardRowText(row, viewport());
        currentText_ = text;
        // The view takes ownership of the index widget. currentText_ is a QPointer, so it turns
        // null when the view deletes that widget.
        setIndexWidget(row, new SelectableTextArea(text));
    }
    // The delegate now skips another row's names, so both the old row and the new one need
    // painting again.
    viewport()->update();
}

void YardRowsView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The column widths follow the viewport's width, so the labels must move along with the
    // painted columns.
    if (currentText_) static_cast<YardRowText*>(currentText_.data())->place();
}

void YardRowsView::setRowHeight(int height) {
    // Leaving early spares the reset, which would drop the row's labels and any text selected in
    // them.
    if (height == delegate_->rowHeight()) return;
    delegate_->setRowHeight(height);
    // Uniform rows cache the first row's size: make the view ask again.
    reset();
    // The reset dropped the row widgets (they go later): lay the text anew.
    currentRow_ = QPersistentModelIndex();
    currentText_.clear();
    // With both members cleared, the early return in showCurrentRowText() cannot match the widget
    // awaiting deletion, so a new one is built.
    showCurrentRowText();
}

// Presses, releases and tooltips pass clamp as false, so that a point below the last row hits
// nothing. A drag passes true, to stay on a row when the pointer leaves the list.
int YardRowsView::rowAt(int y, bool clamp) const {
    return yardRowIndexAt(y, verticalScrollBar()->value(), delegate_->rowHeight(), model_->rowCount(), clamp);
}

// The index is not checked: callers pass a row from rowAt() after ruling out -1.
qint64 YardRowsView::idAt(int row) const {
    return model_->rowIds()[static_cast<size_t>(row)];
}

void YardRowsView::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Keeps presses near the scroll bar from changing the selection: in a viewport 800 wide, x
    // from 760 on is ignored while the bar is visible.
    if (at.x() >= viewport()->width() - kScrollBarZone && verticalScrollBar()->isVisible()) return;
    const int row = rowAt(at.y(), false);
    if (row < 0) {
        actions_.clearYardSelection();
        return;
    }
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    dragging_ = false;
    dragAnchor_ = row;
    lastDragRow_ = row;
    pressPosition_ = at;
    // Taken before this press changes anything: a Ctrl drag adds its range to this set, and a drag
    // without Ctrl starts from nothing.
    pressSelection_ = ctrl ? state_.selectedIds() : QSet<qint64>();
    // A right press leaves the selection as it is; the release decides about it and opens the
    // menu.
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const qint64 id = idAt(row);
    QSet<qint64> selection = state_.selectedIds();
    // The tick-box zone toggles whatever the modifiers. Ctrl toggles too, unless Shift is held and
    // there is an anchor to extend from. Shift without an anchor falls through to a plain pick.
    if (at.x() <= YardRowDelegate::kCheckZone || (ctrl && !(shift && rangeAnchor_))) {
        if (!selection.remove(id)) selection.insert(id);
    } else if (shift && rangeAnchor_) {
        selection = yardRowRange(model_->rowIds(), *rangeAnchor_, row);
    } else {
        selection = {id};
    }
    // The anchor moves with each left press on a row: after a press on row 2, Shift on row 5 takes
    // 2 to 5, and a further Shift on row 8 takes 5 to 8.
    rangeAnchor_ = row;
    // A press that unticks the item must not make it current.
    if (selection.contains(id)) currentId_ = id;
    state_.setSelectedIds(selection);
    // The current item can change while the selection does not: after a drag from row 3 to row 5,
    // Shift on row 5 selects the same rows but makes row 5 current.
    showCurrentRowText();
}

void YardRowsView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragAnchor_) return;
    const QPoint at = event->position().toPoint();
    // Ending the drag clears the anchor, so further moves do nothing until the next press.
    if (!event->buttons().testFlag(Qt::LeftButton) ||
        (at.x() >= viewport()->width() - kScrollBarZone && verticalScrollBar()->isVisible())) {
        endDrag();
        return;
    }
    // The distance is the sum of both axes: 4 across and 3 down is 7 and still a click, 5 and 4 is
    // 9 and may become a drag.
    if (!dragging_ && (at - pressPosition_).manhattanLength() < kDragThreshold) return;
    const int row = rowAt(at.y(), true);
    // A drag also needs a second row, so sliding sideways within one row leaves the press's
    // selection alone. Once begun, it goes on even back at the anchor row.
    if (!dragging_ && row != *dragAnchor_) dragging_ = true;
    if (!dragging_) return;
    autoScrollY_ = at.y();
    autoScroll_.start();
    lastDragRow_ = row;
    // Built anew from the anchor on each move, so pulling back unticks rows: a drag from row 4 to
    // 6 and back to 5 leaves 4 and 5.
    QSet<qint64> selection = yardRowRange(model_->rowIds(), *dragAnchor_, row);
    if (event->modifiers().testFlag(Qt::ControlModifier)) selection.unite(pressSelection_);
    state_.setSelectedIds(selection);
}

void YardRowsView::mouseReleaseEvent(QMouseEvent* event) {
    const bool secondary = event->button() == Qt::RightButton;
    endDrag();
    if (!secondary) return;
    const int row = rowAt(event->position().toPoint().y(), false);
    if (row < 0) return;
    const qint64 id = idAt(row);
    // A right click outside the selection picks that item alone; inside it, the whole selection
    // stays, because the menu's "selected" entries act on all of it.
    if (!state_.selectedIds().contains(id)) state_.setSelectedIds({id});
    showRowMenu(id, event->globalPosition().toPoint());
}

// Two quick clicks in the tick-box zone therefore toggle twice and leave the item as it was.
void YardRowsView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second press counts as a press: no editing, no activation.
    mousePressEvent(event);
}

QString YardRowsView::tooltipAt(const QPoint& at) const {
    const int row = rowAt(at.y(), false);
    if (row < 0) return {};
    const QModelIndex index = model_->index(row);
    // Uses the viewport's width, as the row is painted that wide, so the tooltip matches the
    // column under the pointer.
    switch (YardRowDelegate::columnAt(at.x(), viewport()->width())) {
        case YardRowDelegate::Column::CheckBox:
            return {};
        case YardRowDelegate::Column::Original:
            return index.data(Qt::ToolTipRole).toString();
        case YardRowDelegate::Column::Proposed:
            return index.data(YardListModel::ProposalTooltipRole).toString();
        case YardRowDelegate::Column::Status:
            return index.data(YardListModel::StatusMeaningRole).toString();
    }
    return {};
}

bool YardRowsView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = tooltipAt(help->pos());
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, viewport());
    }
    // Reporting the event as handled, even with no text, keeps the base class from showing a
    // tooltip of its own.
    return true;
}

// Leaves the selection and rangeAnchor_ untouched, so a later Shift press can still extend from
// the last pressed row.
void YardRowsView::endDrag() {
    dragging_ = false;
    dragAnchor_.reset();
    autoScroll_.stop();
}

void YardRowsView::autoScroll() {
    if (!dragging_) {
        autoScroll_.stop();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    int step = 0;
    // In a viewport 600 high, a pointer above 50 scrolls up and one below 550 scrolls down, 15
    // pixels per tick.
    if (autoScrollY_ < kAutoScrollBand) step = -kAutoScrollStep;
    if (autoScrollY_ > viewport()->height() - kAutoScrollBand) step = kAutoScrollStep;
    if (step != 0) bar->setValue(std::clamp(bar->value() + step, 0, bar->maximum()));
}

void YardRowsView::showRowMenu(qint64 id, const QPoint& globalPosition) {
    const auto found = std::find_if(model_->shownItems().begin(), model_->shownItems().end(),
                                    [id](const MediaItem& item) { return item.id == id; });
    if (found == model_->shownItems().end()) return;
    // A copy, so the entries below do not depend on the model's list staying unchanged.
    const MediaItem item = *found;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("yardRowMenu"));
    // popup() returns while the menu is still open, so the menu has to delete itself on closing.
    // For the same reason the entries capture their values by copy.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    actions_.previewOffer().applyTo(
        *menu->addAction(QStringLiteral("Preview"), this, [this, id] { actions_.previewYardItem(id); }), QString());
    menu->addAction(QStringLiteral("Fix match…"), this,
                    [this, id] { Q_EMIT detailsTabRequested(id, QStringLiteral("match")); });
    menu->addAction(QStringLiteral("Rename…"), this,
                    [this, id] { Q_EMIT detailsTabRequested(id, QStringLiteral("rename")); });
    // Picking an episode is offered only for a TV item that has a TVDB id and is in one of these
    // two states.
    if (item.type == YardItemType::Tv && item.tvdbId &&
        (item.status == YardStatus::Review || item.status == YardStatus::LocalReady)) {
        menu->addAction(QStringLiteral("Pick episode…"), this, [this, id] { actions_.pickEpisodeForItem(id); });
    }
    if (item.status == YardStatus::Conflict) {
        actions_.compareOffer().applyTo(*menu->addAction(QStringLiteral("Compare with existing file"), this,
                                                         [this, id] { actions_.compareWithClash(id); }),
                                        QString());
    } else {
        actions_.compareOffer().applyTo(
            *menu->addAction(QStringLiteral("Compare with…"), this, [this, id] { actions_.showRelatedFiles(id); }),
            QString());
    }
    menu->addAction(QStringLiteral("Open containing folder"), this, [this, id] { actions_.revealItemFolder(id); });
    QMenu* copy = menu->addMenu(QStringLiteral("Copy"));
    const auto addCopy = [this, copy](const QString& label, const QString& text, const QString& word) {
        // The label may carry extra text for the reader, such as an id in brackets; what is copied
        // is only the bare value.
        copy->addAction(label, this, [this, text, word] { copyToClipboardWithNotice(this, text, word); });
    };
    addCopy(QStringLiteral("Filename"), item.fileName, QStringLiteral("filename"));
    addCopy(QStringLiteral("Full path"), item.originalPath, QStringLiteral("full path"));
    if (item.newName && !item.newName->isEmpty())
        addCopy(QStringLiteral("Proposed name"), *item.newName, QStringLiteral("proposed name"));
    if (item.tmdbId) {
        const QString tmdb = QString::number(*item.tmdbId);
        addCopy(QStringLiteral("TMDB ID (%1)").arg(tmdb), tmdb, QStringLiteral("TMDB ID"));
    }
    if (item.tvdbId) {
        const QString tvdb = QString::number(*item.tvdbId);
        addCopy(QStringLiteral("TVDB ID (%1)").arg(tvdb), tvdb, QStringLiteral("TVDB ID"));
    }
    // This entry and the removal below take no id: they act on the selection, which
    // mouseReleaseEvent() has made sure includes this row.
    menu->addAction(QStringLiteral("Rescan selected"), this, [this] { actions_.reprocessSelected(); });
    menu->addSeparator();
    menu->addAction(glyphIcon(Glyph::Error, paletteOf(this).dangerTextColor(), 14),
                    QStringLiteral("Remove selected from list"), this, [this] { actions_.confirmRemoveSelected(); });
    addCopySelectionMenuItems(menu);
    menu->popup(globalPosition);
}

}  // namespace vlx
