#pragma once

#include "app/browse/movies/movies_page_state.h"

#include <QSortFilterProxyModel>

namespace vlx {

// The visible films of the page in title order, over the films model: the
// filter test is the page state's (worked out once per change), the order
// the lower-cased display title.
class MoviesProxyModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    MoviesProxyModel(MoviesPageState& state, QAbstractItemModel& films, QObject* parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    MoviesPageState& state_;
};

}  // namespace vlx
