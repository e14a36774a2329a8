/*
 * Flattens genre headers and films into one list, with the row layout supplied by a callback and
 * film data forwarded to the films model. Every rebuild runs through refill between a begin and
 * end of reset, whether the page state or the films model caused it. The map from film to row
 * built there lets a film's data change reach its row here.
 */
#include "app/browse/ui/movies/movies_rows_model.h"

#include "app/browse/movies/movie_roles.h"
#include "app/browse/ui/movies/movies_list_model.h"

namespace vlx {

MoviesRowsModel::MoviesRowsModel(MoviesPageState& state, MoviesListModel& films, Rows rows, QObject* parent)
    : QAbstractListModel(parent), state_(state), films_(films), rowsOf_(std::move(rows)) {
    connect(&state_, &MoviesPageState::visibleChanged, this, &MoviesRowsModel::reload);
    // The films model's reset is mirrored in two halves: this one opens before its films change,
    // and the rows are rebuilt only after they have.
    connect(&films_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(&films_, &QAbstractItemModel::modelReset, this, [this] {
        refill();
        endResetModel();
    });
    connect(&films_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                // One changed film is reported at its own row, or not at all when unlisted. A
                // range of films need not be adjacent here, so the whole list is reported.
                if (first.row() == last.row()) {
                    const size_t film = static_cast<size_t>(first.row());
                    if (film < rowOfFilm_.size() && rowOfFilm_[film] >= 0) {
                        const QModelIndex changed = index(rowOfFilm_[film]);
                        Q_EMIT dataChanged(changed, changed, roles);
                    }
                } else if (!rows_.empty()) {
                    Q_EMIT dataChanged(index(0), index(static_cast<int>(rows_.size()) - 1), roles);
                }
            });
    reload();
}

void MoviesRowsModel::reload() {
    beginResetModel();
    refill();
    endResetModel();
}

void MoviesRowsModel::refill() {
    rows_ = rowsOf_();
    // Four entries with the rows header, film 2, film 0 give 2, -1, 1, -1.
    rowOfFilm_.assign(state_.entries().size(), -1);
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (!rows_[row].isHeader()) rowOfFilm_[static_cast<size_t>(rows_[row].film)] = static_cast<int>(row);
    }
}

int MoviesRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant MoviesRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= rows_.size()) return {};
    const MovieListRow& row = rows_[static_cast<size_t>(index.row())];
    if (!row.isHeader()) return films_.data(films_.index(row.film), role);
    const auto& groups = state_.groups();
    // A header whose group is no longer in the state gives no data.
    if (static_cast<size_t>(row.group) >= groups.size()) return {};
    const MovieGenreGroup& group = groups[static_cast<size_t>(row.group)];
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1 (%2)").arg(group.name).arg(group.films.size());
    case movie_roles::IsGenreHeader:
        return true;
    case movie_roles::GenreName:
        return group.name;
    case movie_roles::GenreCount:
        return static_cast<int>(group.films.size());
    case movie_roles::GenreCollapsed:
        return state_.isGenreCollapsed(group.name);
    default:
        return {};
    }
}

MoviesRowsModel::Rows MoviesRowsModel::listRows(const MoviesPageState& state) {
    return [&state] { return state.listRows(); };
}

}  // namespace vlx
