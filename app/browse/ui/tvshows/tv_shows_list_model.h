#pragma once

#include "app/browse/tvshows/tv_shows_page_state.h"
#include "app/browse/ui/tvshows/tv_shows_list_model_texts.h"

#include <QAbstractListModel>
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

namespace vlx {

// Loads the poster of a show (its key and series ids) off the UI thread; a
// null picture when there is none.
using ShowPosterLoader =
    std::function<QFuture<QImage>(const QString& showKey, std::optional<qint64> tmdbId, std::optional<qint64> tvdbId)>;

// What a card and a detailed row draw of one show, worked out once per show
// and list change.
struct ShowListItem {
    ShowCardData card;
    ShowListTexts texts;
    QString firstFilePath;
};
ShowListItem showListItem(ShowCardData card, const QHash<qint64, int>& missingPerSeries);

// The visible shows of the page state, one row each in the page's order,
// with the roles of `tv_show_roles`. A show's facts are worked out when a
// view first reads its row; posters are asked for only when a view reads a
// row's Poster role (when the card is drawn) and arrive later with
// dataChanged; the pictures kept are bounded by kPosterCacheBytes.
class TvShowsListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr qint64 kPosterCacheBytes = 128LL * 1024 * 1024;

    TvShowsListModel(TvShowsPageState& state, ShowPosterLoader posters, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The show key of a row; empty for a row that is not there.
    QString keyAt(int row) const;
    int rowOf(const QString& key) const;

private:
    const ShowListItem& itemAt(int row) const;
    QVariant poster(const ShowListItem& item) const;
    void posterLoaded(const QString& key, const QImage& image);
    void reload();

    TvShowsPageState& state_;
    ShowPosterLoader loader_;
    QStringList keys_;
    QHash<QString, int> rowOfKey_;
    mutable QHash<QString, ShowListItem> items_;
    mutable QCache<QString, QImage> posters_{kPosterCacheBytes};
    mutable QSet<QString> loading_;
    mutable QSet<QString> absent_;
};

}  // namespace vlx
