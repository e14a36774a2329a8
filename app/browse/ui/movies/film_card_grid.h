#pragma once

#include "app/browse/ui/card_grid.h"
#include "app/browse/ui/movies/film_card_delegate.h"

namespace vlx {

// The card grid of the films.
class FilmCardGrid : public CardGrid {
    Q_OBJECT
public:
    explicit FilmCardGrid(FilmCardDelegate* delegate, QWidget* parent = nullptr) : CardGrid(delegate, parent) {}

    FilmCardDelegate* cardDelegate() const { return static_cast<FilmCardDelegate*>(gridDelegate()); }
};

}  // namespace vlx
