/*
 * Lays out the name as a row of drop zones and chips and turns what the user does there into calls
 * to the strip's Actions. A zone checks a drop, puts it off to the event loop and then emits a
 * signal, which the strip passes on with the zone's number. Chip clicks and buttons reach their
 * action directly. The strip keeps no copy of the pieces, so the row changes only through
 * showPieces(), which replaces every widget in it.
 */
#include "app/naming/ui/recipes/recipe_name_strip.h"

#include "app/naming/ui/recipes/recipe_drag.h"
#include "app/naming/ui/recipes/recipe_piece_chips.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/ui_kit/wrapping_row_layout.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace vlx {

RecipeDropZone::RecipeDropZone(int zone, const QWidget* ownStrip, QWidget* parent)
    : QFrame(parent), zone_(zone), ownStrip_(ownStrip) {
    setObjectName(QStringLiteral("recipe-drop-zone-%1").arg(zone));
    setAcceptDrops(true);
    setMinimumSize(10, 36);
    setHighlighted(false);
}

bool RecipeDropZone::accepts(const QDropEvent* event) const {
    const auto payload = readRecipeDrag(event->mimeData());
    if (!payload) return false;
    if (payload->tile) return true;
    // A placed piece moves only within its own name strip.
    const auto* source = qobject_cast<const QWidget*>(event->source());
    // source() is null for a drag from another application, so a placed index from there is
    // refused, while a tile is taken from any source.
    return source != nullptr && ownStrip_ != nullptr && ownStrip_->isAncestorOf(source);
}

void RecipeDropZone::dragEnterEvent(QDragEnterEvent* event) {
    if (!accepts(event)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHighlighted(true);
}

void RecipeDropZone::dragLeaveEvent(QDragLeaveEvent* event) {
    setHighlighted(false);
    QFrame::dragLeaveEvent(event);
}

void RecipeDropZone::dropEvent(QDropEvent* event) {
    // Cleared before the check, so a refused drop does not leave the zone lit.
    setHighlighted(false);
    if (!accepts(event)) return;
    // accepts() has just read the same data, so the optional holds a value here.
    const RecipeDragPayload payload = *readRecipeDrag(event->mimeData());
    event->acceptProposedAction();
    // The drop rebuilds the strip, this zone and the dragged chip included;
    // that waits until the drag has returned to the event loop.
    const int zone = zone_;
    // The payload and zone number are copied because the event is gone when the timer fires. With
    // the zone as context, the call is dropped if the zone is destroyed first.
    QTimer::singleShot(0, this, [this, payload, zone] {
        if (payload.tile)
            Q_EMIT tileDropped(*payload.tile, zone);
        else
            Q_EMIT placedPieceDropped(*payload.placedIndex, zone);
    });
}

void RecipeDropZone::setHighlighted(bool highlighted) {
    const AppPalette palette = paletteOf(this);
    // "vlx--RecipeDropZone" is the style sheet form of the namespaced class name; naming the type
    // keeps the background off the hint label inside.
    setStyleSheet(QStringLiteral("vlx--RecipeDropZone { background: %1; border-radius: 3px; }")
                      .arg(highlighted ? cssColor(palette.accentColor()) : QStringLiteral("transparent")));
}

RecipeNameStrip::RecipeNameStrip(Actions actions, QWidget* parent)
    : QFrame(parent), actions_(std::move(actions)), row_(new WrappingRowLayout(this)) {
    setObjectName(QStringLiteral("recipe-name-strip"));
    row_->setContentsMargins(10, 10, 10, 10);
    row_->setItemSpacing(2);
    new RestyleHook(this, [this] { restyle(); });
}

// For n pieces the row gets 2n + 1 widgets. Two pieces give zone 0, chip 0, zone 1, chip 1, zone
// 2; none gives zone 0 alone, which carries the hint.
void RecipeNameStrip::showPieces(const QList<RecipePiece>& pieces, std::optional<int> selected) {
    while (QLayoutItem* item = row_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            // Deleted later: a drag started by one of these chips may still be unwinding.
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which does not own its widget, so the two are freed
        // separately.
        delete item;
    }
    const int count = int(pieces.size());
    const auto addZone = [this](int zone) {
        auto* dropZone = new RecipeDropZone(zone, this, this);
        connect(dropZone, &RecipeDropZone::tileDropped, this,
                [this](const RecipePiece& piece, int at) { actions_.dropTile(piece, at); });
        connect(dropZone, &RecipeDropZone::placedPieceDropped, this,
                [this](int from, int at) { actions_.dropPlaced(from, at); });
        row_->addWidget(dropZone);
        return dropZone;
    };
    for (int index = 0; index < count; ++index) {
        addZone(index);
        // Each action captures the index by value. It holds until the next showPieces(), which
        // builds new chips with new numbers.
        auto* chip =
            new RecipePlacedChip(pieces.at(index), index, count,
                                 {[this, index](int to) { actions_.move(index, to); },
                                  [this, index] { actions_.remove(index); }, [this, index] { actions_.edit(index); }},
                                 this);
        // An empty `selected` equals no index, so no chip is marked then.
        chip->setSelected(selected == index);
        row_->addWidget(chip);
    }
    RecipeDropZone* trailing = addZone(count);
    if (count == 0) {
        auto* hint = new QHBoxLayout(trailing);
        hint->setContentsMargins(12, 6, 12, 6);
        hint->addWidget(toneLabel(QStringLiteral("Drop pieces here"), 12, TextTone::Muted, 400, trailing, false));
    } else {
        trailing->setMinimumWidth(40);
    }
}

// Walks the layout rather than the child widgets: zones waiting for deleteLater() are still
// children of the strip but have already left the row.
QList<RecipeDropZone*> RecipeNameStrip::zones() const {
    QList<RecipeDropZone*> found;
    for (int index = 0; index < row_->count(); ++index) {
        if (auto* zone = qobject_cast<RecipeDropZone*>(row_->itemAt(index)->widget())) found << zone;
    }
    return found;
}

QList<RecipePlacedChip*> RecipeNameStrip::chips() const {
    QList<RecipePlacedChip*> found;
    for (int index = 0; index < row_->count(); ++index) {
        if (auto* chip = qobject_cast<RecipePlacedChip*>(row_->itemAt(index)->widget())) found << chip;
    }
    return found;
}

void RecipeNameStrip::restyle() {
    const AppPalette palette = paletteOf(this);
    setStyleSheet(QStringLiteral("vlx--RecipeNameStrip { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(cssColor(palette.subtleSurfaceColor()), cssColor(palette.strongBorderColor())));
}

}  // namespace vlx
