#pragma once

#include "app/library/movies/movies_page_state.h"

#include <QScrollArea>

#include <functional>

class QListView;
class QVBoxLayout;

namespace vlx {

class MoviesListModel;

// The card grid grouped by genre: for each group of the page state a header
// (click folds or unfolds it) and a grid of its cards, all in one scroll area.
// Each grid is a list view in icon mode over the films of its group, as tall
// as its cards need.
class MoviesGenreSections : public QScrollArea {
    Q_OBJECT

public:
    // `makeView(true)` gives a card view wired to the page (delegate, clicks, menu).
    MoviesGenreSections(MoviesPageState& state, MoviesListModel& films, std::function<QListView*(bool cards)> makeView,
                        QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void fitHeights();

    MoviesPageState& state_;
    MoviesListModel& films_;
    std::function<QListView*(bool cards)> makeView_;
    QWidget* body_ = nullptr;
    QVBoxLayout* sections_ = nullptr;
    QList<QListView*> grids_;
};

}  // namespace vlx
