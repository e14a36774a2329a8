/*
 * Supplies the pointer answers of a library item as callbacks that emit the matching signal when
 * run.
 */
#include "app/browse/ui/library_item_delegate.h"

namespace vlx {

// The callback holds a plain QModelIndex, which a change to the model can invalidate, so it should
// be made anew rather than stored.
HitRegion LibraryItemDelegate::selectionRegion(const QRectF& rect, const QModelIndex& index, const QString& tooltip) {
    return {rect, [this, index](const RegionClick&) { Q_EMIT selectionToggled(index); }, tooltip};
}

RegionAction LibraryItemDelegate::duplicatesAction(const QModelIndex& index) {
    return [this, index](const RegionClick&) { Q_EMIT duplicatesRequested(index); };
}

void LibraryItemDelegate::answerOpenAndMenu(ItemHits& hits, const QModelIndex& index) {
    hits.click = [this, index](const RegionClick&) { Q_EMIT openRequested(index); };
    hits.contextMenu = [this, index](const RegionClick& click) {
        Q_EMIT contextMenuRequested(index, click.globalPosition);
    };
}

}  // namespace vlx
