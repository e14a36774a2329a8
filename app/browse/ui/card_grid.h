#pragma once

#include "app/browse/ui/library_item_delegate.h"
#include "app/ui_kit/responsive_scale.h"

#include <QListView>

namespace vlx {

// The sizes a card grid lays its cards out by, at a scale.
struct CardGridSizes {
    double cardHeight = 0;      // every card is exactly this high
    double maxColumnWidth = 0;  // a column is at most this wide
    double spacing = 0;         // between rows and between columns
};

// A delegate that paints one item as a card of a `CardGrid`: it says how
// big the cards are and is told the width the grid gives each.
class CardGridDelegate : public LibraryItemDelegate {
    Q_OBJECT
public:
    using LibraryItemDelegate::LibraryItemDelegate;

    virtual CardGridSizes gridSizes(const ResponsiveScale& scale) const = 0;

    // The card's size: the width the grid gives each card, the largest
    // column width before the grid has given one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    void setCardWidth(double width) { cardWidth_ = width; }
    double cardWidth() const { return cardWidth_; }

private:
    double cardWidth_ = 0;
};

// A grid of cards: a list view in icon mode whose items all have the card's
// size, laid out in as many columns as fit, each at most the card's largest
// width, with the card spacing between rows and columns. Only the cards on
// screen are painted, so the grid holds any number of items.
class CardGrid : public QListView {
    Q_OBJECT
public:
    // The delegate paints the cards; the grid takes it as its child when it
    // has no parent.
    explicit CardGrid(CardGridDelegate* delegate, QWidget* parent = nullptr);

    CardGridDelegate* gridDelegate() const { return delegate_; }

    // A grid inside a scrolling list of sections does not scroll by itself:
    // it is exactly as high as its rows of cards.
    void setFitsContent(bool fits);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayoutCards();
    void fitHeight();

    CardGridDelegate* delegate_;
    bool fitsContent_ = false;
    int columns_ = 1;
};

}  // namespace vlx
