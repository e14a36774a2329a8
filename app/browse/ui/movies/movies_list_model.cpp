/*
 * Presents the entries of the shared page state as list rows and adds posters and flags to them.
 * It keeps no copy of the films: the state's change signals become model resets, and data() looks
 * each value up when asked. A first read of a poster starts a load and returns an empty image;
 * posterLoaded() later stores the picture and tells the rows that use it to read again.
 */
#include "app/browse/ui/movies/movies_list_model.h"

#include "app/browse/movies/movie_roles.h"
#include "app/core/guarded_continuation.h"

namespace vlx {

namespace {
const QString kUnknownGroup = QStringLiteral("Unknown");
}

MoviesListModel::MoviesListModel(MoviesPageState& state, MoviePosterLoader posters, QObject* parent)
    : QAbstractListModel(parent), state_(state), loader_(std::move(posters)) {
    // The state has to announce a change before it touches its entries and again afterwards, since
    // Qt needs the begin and end calls in pairs around it.
    connect(&state_, &MoviesPageState::entriesAboutToChange, this, [this] { beginResetModel(); });
    connect(&state_, &MoviesPageState::entriesChanged, this, [this] { endResetModel(); });
    connect(&state_, &MoviesPageState::selectionChanged, this, [this] { allRowsChanged(movie_roles::Selected); });
}

int MoviesListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(state_.entries().size());
}

QVariant MoviesListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const MovieListEntry& entry = state_.entries()[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case movie_roles::DisplayTitle:
        return entry.displayTitle;
    case movie_roles::Movie:
        return QVariant::fromValue(entry.movie);
    // This model holds films only, so no row of it is a genre header.
    case movie_roles::IsGenreHeader:
        return false;
    case movie_roles::GenreName:
        // A film with several genres is filed under its first: Crime, Drama goes to Crime. One
        // without genres goes to the Unknown group.
        return entry.genres.isEmpty() ? kUnknownGroup : entry.genres.first();
    case movie_roles::Selected:
        return state_.isSelected(entry.movie.filePath);
    case movie_roles::Poster:
        return poster(entry);
    case movie_roles::DuplicateCopies:
        return state_.duplicates().value(entry.movie.filePath, 0);
    case movie_roles::AudioFlagged:
        return audioFlagged_.contains(entry.movie.filePath);
    case movie_roles::ShrinkCandidate:
        return shrinkCandidates_.contains(entry.movie.filePath);
    default:
        return {};
    }
}

QHash<int, QByteArray> MoviesListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(movie_roles::Movie, "movie");
    names.insert(movie_roles::DisplayTitle, "displayTitle");
    names.insert(movie_roles::Selected, "selected");
    names.insert(movie_roles::Poster, "poster");
    return names;
}

QVariant MoviesListModel::poster(const MovieListEntry& entry) const {
    const std::optional<QString>& url = entry.movie.posterUrl;
    if (!url || url->isEmpty() || !loader_) return QImage();
    if (const QImage* held = posters_.object(*url)) return *held;
    // An address already loading is not asked for twice, and one that came back without a picture
    // is not tried again during the life of this model.
    if (loading_.contains(*url) || absent_.contains(*url)) return QImage();
    loading_.insert(*url);
    auto* self = const_cast<MoviesListModel*>(this);
    continueOnThreadOf(self, loader_(*url),
                       [self, url = *url](const QImage& image) { self->posterLoaded(url, image); });
    return QImage();
}

void MoviesListModel::posterLoaded(const QString& url, const QImage& image) {
    loading_.remove(url);
    if (image.isNull()) {
        absent_.insert(url);
        return;
    }
    // The cache owns the copy and charges it by its bytes, at least 1. A 220 x 330 picture at 4
    // bytes a pixel costs 290,400, so about 924 fit. One pushed out is in neither set and loads
    // again at its next read.
    posters_.insert(url, new QImage(image), std::max<qint64>(1, image.sizeInBytes()));
    for (int row : state_.entriesWithPoster(url)) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {movie_roles::Poster});
    }
}

void MoviesListModel::setDuplicates(DuplicatesIndex duplicates) {
    state_.setDuplicates(std::move(duplicates));
    allRowsChanged(movie_roles::DuplicateCopies);
}

void MoviesListModel::setAudioFlagged(QSet<QString> paths) {
    audioFlagged_ = std::move(paths);
    allRowsChanged(movie_roles::AudioFlagged);
}

void MoviesListModel::setShrinkCandidates(QSet<QString> paths) {
    shrinkCandidates_ = std::move(paths);
    allRowsChanged(movie_roles::ShrinkCandidate);
}

void MoviesListModel::allRowsChanged(int role) {
    // Without rows the last index would be -1, so there is nothing to announce.
    if (rowCount() == 0) return;
    Q_EMIT dataChanged(index(0), index(rowCount() - 1), {role});
}

}  // namespace vlx
