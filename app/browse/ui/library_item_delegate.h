#pragma once

#include "app/ui_kit/hit_region_delegate.h"

#include <QModelIndex>
#include <QPoint>

namespace vlx {

// The base of the painted film, show and episode rows and cards: what each of
// them does with the pointer is written here once. A click elsewhere on an
// item opens it, a right press asks for its context menu, its check box
// toggles it in the page's selection and its duplicates mark asks for its
// copies; the subclass says where those parts lie.
class LibraryItemDelegate : public HitRegionDelegate {
    Q_OBJECT
public:
    using HitRegionDelegate::HitRegionDelegate;

Q_SIGNALS:
    void openRequested(const QModelIndex& index);
    void selectionToggled(const QModelIndex& index);
    void duplicatesRequested(const QModelIndex& index);
    void contextMenuRequested(const QModelIndex& index, const QPoint& globalPosition);

protected:
    // The check box of the item at `rect`, with its tooltip (none hides it).
    [[nodiscard]] HitRegion selectionRegion(const QRectF& rect, const QModelIndex& index, const QString& tooltip = {});
    // What a click on the item's duplicates mark asks for.
    [[nodiscard]] RegionAction duplicatesAction(const QModelIndex& index);
    // The item's own answers: a click opens it, a right press asks for its menu.
    void answerOpenAndMenu(ItemHits& hits, const QModelIndex& index);
};

}  // namespace vlx
