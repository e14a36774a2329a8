#pragma once

#include <QListView>

namespace vlx {

class FilmCardDelegate;

// The card grid of the films: a list view in icon mode whose items all have
// the card's size, laid out in as many columns as fit, each at most the
// card's largest width, with the card spacing between rows and columns. Only
// the cards on screen are painted, so the grid holds any number of films.
class FilmCardGrid : public QListView {
    Q_OBJECT
public:
    // The delegate paints the cards; the grid takes it as its child when it
    // has no parent.
    explicit FilmCardGrid(FilmCardDelegate* delegate, QWidget* parent = nullptr);

    FilmCardDelegate* cardDelegate() const { return delegate_; }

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

    FilmCardDelegate* delegate_;
    bool fitsContent_ = false;
    int columns_ = 1;
};

}  // namespace vlx
