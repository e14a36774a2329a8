/*
 * Lays the items of a model out as cards of one size and shares the view's width among the
 * columns. relayoutCards asks the delegate for its sizes at the current scale, works out the
 * columns and hands the card width back, which the delegate's sizeHint then reports. It runs on a
 * restyle, a change of width, a new model and a switch of setFitsContent. fitHeight reads the
 * column count and grid size it leaves behind, so a change of rows alone needs only fitHeight.
 */
#include "app/browse/ui/card_grid.h"

#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/ui_kit/ui_scope.h"

#include <QResizeEvent>
#include <QScrollBar>

#include <cmath>

namespace vlx {

QSize CardGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const CardGridSizes sizes = gridSizes(scaleOf(option));
    const double width = cardWidth_ > 0 ? cardWidth_ : sizes.maxColumnWidth;
    // The width rounds down so that a card never exceeds its share of the row, and the height
    // rounds up so that nothing is cut: 192.5 by 240.2 becomes 192 by 241.
    return QSize(static_cast<int>(std::floor(width)), static_cast<int>(std::ceil(sizes.cardHeight)));
}

CardGrid::CardGrid(CardGridDelegate* delegate, QWidget* parent) : QListView(parent), delegate_(delegate) {
    if (delegate_->parent() == nullptr) delegate_->setParent(this);
    setItemDelegate(delegate_);
    setViewMode(QListView::IconMode);
    setUniformItemSizes(true);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    new RestyleHook(this, [this] { relayoutCards(); });
}

void CardGrid::setFitsContent(bool fits) {
    fitsContent_ = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    relayoutCards();
}

void CardGrid::setModel(QAbstractItemModel* model) {
    // Without this a previous model that lives on would still resize the grid through the lambdas
    // connected below.
    if (QAbstractItemModel* old = this->model()) disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (model == nullptr) return;
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, [this] { fitHeight(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fitHeight(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { fitHeight(); });
    relayoutCards();
}

void CardGrid::relayoutCards() {
    const CardGridSizes m = delegate_->gridSizes(responsiveScaleOf(this));
    // A scroll bar that may appear takes its width up front, so the columns
    // do not change when it does.
    const double scrollBar =
        fitsContent_ || verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width();
    const double width = std::max(1.0, viewport()->width() - scrollBar);
    // Rounding up keeps each column within the largest width. With a width of 1000, a maximum of
    // 200 and a spacing of 10, 1010 / 210 gives 4.8, so 5 columns, and each card is (1000 - 40) /
    // 5 = 192 wide.
    columns_ = std::max(1, static_cast<int>(std::ceil((width + m.spacing) / (m.maxColumnWidth + m.spacing))));
    const double cardWidth = std::max(1.0, (width - m.spacing * (columns_ - 1)) / columns_);
    delegate_->setCardWidth(cardWidth);
    setGridSize(QSize(static_cast<int>(std::floor(cardWidth + m.spacing)),
                      static_cast<int>(std::ceil(m.cardHeight + m.spacing))));
    // The cards' size is read once per layout: a new width needs a new one.
    scheduleDelayedItemsLayout();
    fitHeight();
}

void CardGrid::fitHeight() {
    if (!fitsContent_) return;
    const int count = model() != nullptr ? model()->rowCount(rootIndex()) : 0;
    // Rounds up to whole rows: 11 cards in 5 columns need 15 / 5 = 3, and no cards give 0.
    // columns_ is at least 1, so the division holds.
    const int rows = (count + columns_ - 1) / columns_;
    setFixedHeight(rows * gridSize().height() + 2 * frameWidth());
}

QSize CardGrid::sizeHint() const {
    if (!fitsContent_) return QListView::sizeHint();
    return QSize(QListView::sizeHint().width(), height());
}

void CardGrid::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // fitHeight changes the height and so leads back here; reacting to the width alone keeps that
    // from starting another layout.
    if (event->size().width() != event->oldSize().width()) relayoutCards();
}

}  // namespace vlx
