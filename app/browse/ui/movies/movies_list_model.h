#pragma once

#include "app/browse/movies/movies_page_state.h"

#include <QAbstractListModel>
#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>

#include <functional>

namespace vlx {

// Loads the picture of a poster address off the UI thread; a null picture
// when there is none.
using MoviePosterLoader = std::function<QFuture<QImage>(const QString& posterUrl)>;

// Every film of the page state, one row per entry in the state's order, with
// the roles of `movie_roles`. Posters are asked for only when a view reads
// the Poster role of a row (that is, when the row is drawn) and arrive later
// with dataChanged; the pictures kept are bounded by kPosterCacheBytes.
class MoviesListModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr qint64 kPosterCacheBytes = 256LL * 1024 * 1024;

    MoviesListModel(MoviesPageState& state, MoviePosterLoader posters, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The inputs of subsystems that feed the flags of a film.
    void setDuplicates(DuplicatesIndex duplicates);
    void setAudioFlagged(QSet<QString> paths);
    void setShrinkCandidates(QSet<QString> paths);
    bool audioFlagged(const QString& path) const { return audioFlagged_.contains(path); }
    bool shrinkCandidate(const QString& path) const { return shrinkCandidates_.contains(path); }

    // Posters held and still loading (for the measurements and tests).
    int postersHeld() const { return posters_.count(); }
    int postersLoading() const { return static_cast<int>(loading_.size()); }

private:
    QVariant poster(const MovieListEntry& entry) const;
    void posterLoaded(const QString& url, const QImage& image);
    void allRowsChanged(int role);

    MoviesPageState& state_;
    MoviePosterLoader loader_;
    QSet<QString> audioFlagged_;
    QSet<QString> shrinkCandidates_;
    // Drawing asks for posters; the model keeps what arrives.
    mutable QCache<QString, QImage> posters_{kPosterCacheBytes};
    mutable QSet<QString> loading_;
    mutable QSet<QString> absent_;
};

}  // namespace vlx
