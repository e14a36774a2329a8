/*
 * Takes both the filter answer and the sort rank from the page state, so a changed state only has
 * to invalidate this proxy.
 */
#include "app/browse/ui/movies/movies_proxy_model.h"

namespace vlx {

MoviesProxyModel::MoviesProxyModel(MoviesPageState& state, QAbstractItemModel& films, QObject* parent)
    : QSortFilterProxyModel(parent), state_(state) {
    setSourceModel(&films);
    connect(&state_, &MoviesPageState::visibleChanged, this, &MoviesProxyModel::invalidate);
    // lessThan is consulted only once a sort column is set.
    sort(0);
}

bool MoviesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    return static_cast<size_t>(sourceRow) < state_.entries().size() && state_.isVisible(sourceRow);
}

bool MoviesProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // The state has put the visible films in title order already.
    return state_.visibleRank(left.row()) < state_.visibleRank(right.row());
}

}  // namespace vlx
