#pragma once

#include "app/browse/movies/movies_page_state.h"

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace vlx {

class MoviesListModel;

// A list of page rows over the films model: genre headers and films, as the
// list view and the genre sections of the cards show them
// (`MoviesPageState::listRows`). Film rows give the films model's data;
// header rows give IsGenreHeader, GenreName, GenreCount and GenreCollapsed.
class MoviesRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    using Rows = std::function<std::vector<MovieListRow>()>;

    MoviesRowsModel(MoviesPageState& state, MoviesListModel& films, Rows rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The list rows of the page state.
    static Rows listRows(const MoviesPageState& state);

private:
    void reload();
    void refill();

    MoviesPageState& state_;
    MoviesListModel& films_;
    Rows rowsOf_;
    std::vector<MovieListRow> rows_;
    std::vector<int> rowOfFilm_;  // entry index → row, -1 when not listed
};

}  // namespace vlx
