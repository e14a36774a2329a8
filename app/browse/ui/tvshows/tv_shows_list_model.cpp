/*
 * Serves the visible shows of the page state as rows, with two caches behind data(). The facts of
 * a show are built on the first read of its row and dropped by the next reload(). Posters take a
 * longer path: a read of the role starts a load and answers with an empty picture, and
 * posterLoaded() later stores the result and announces the row, which makes the view read again.
 * Everything is held by show key, not by row, so a result still finds its show after the list has
 * changed.
 */
#include "app/browse/ui/tvshows/tv_shows_list_model.h"

#include "app/browse/tvshows/tv_show_roles.h"
#include "app/core/guarded_continuation.h"

namespace vlx {

ShowListItem showListItem(ShowCardData card, const QHash<qint64, int>& missingPerSeries) {
    ShowListItem item;
    // The texts and the first path are read from the card before the last step moves it away. A
    // show without episodes keeps an empty path.
    item.texts = showListTexts(card.episodes, card.displayName, missingPerSeries);
    if (!card.episodes.empty()) item.firstFilePath = card.episodes.front()->filePath;
    item.card = std::move(card);
    return item;
}

TvShowsListModel::TvShowsListModel(TvShowsPageState& state, ShowPosterLoader posters, QObject* parent)
    : QAbstractListModel(parent), state_(state), loader_(std::move(posters)) {
    connect(&state_, &TvShowsPageState::showsChanged, this, &TvShowsListModel::reload);
    // Only the items already built need the new flag; the others take theirs from showCard() when
    // first read. An empty list sends nothing, as it has no first or last row to name.
    connect(&state_, &TvShowsPageState::showSelectionChanged, this, [this] {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            it->card.selected = state_.selectedShows().contains(it.key());
        if (!keys_.isEmpty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {tv_show_roles::Selected});
    });
    reload();
}

// posters_ and loading_ are left alone on purpose: pictures already held serve the new list at
// once, and a load under way is not started twice.
void TvShowsListModel::reload() {
    beginResetModel();
    keys_ = state_.visibleKeys();
    rowOfKey_.clear();
    for (int row = 0; row < keys_.size(); ++row) rowOfKey_.insert(keys_[row], row);
    // The facts of a show follow from the list: a new list works them out
    // again, and asks again for the posters not found before.
    items_.clear();
    absent_.clear();
    endResetModel();
}

int TvShowsListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

QString TvShowsListModel::keyAt(int row) const {
    return row >= 0 && row < keys_.size() ? keys_[row] : QString();
}

int TvShowsListModel::rowOf(const QString& key) const {
    return rowOfKey_.value(key, -1);
}

// The row must be in range, which data() checks first. The reference points into items_, so use it
// before another row is read or the list reloads: either can move or remove the entry.
const ShowListItem& TvShowsListModel::itemAt(int row) const {
    const QString& key = keys_[row];
    auto found = items_.find(key);
    if (found == items_.end()) found = items_.insert(key, showListItem(state_.showCard(key), state_.missingPerSeries()));
    return found.value();
}

QVariant TvShowsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ShowListItem& item = itemAt(index.row());
    const ShowCardData& card = item.card;
    switch (role) {
        case Qt::DisplayRole:
        case tv_show_roles::DisplayName:
            return card.displayName;
        case tv_show_roles::ShowKey:
            return card.key;
        case tv_show_roles::EpisodeCount:
            return static_cast<int>(card.episodes.size());
        case tv_show_roles::CardFacts:
            return item.texts.facts;
        case tv_show_roles::RowSummary:
            return item.texts.rowSummary;
        case tv_show_roles::Attention:
            return QVariant::fromValue(card.attention);
        // The label is empty and the status invalid for a show without one; the row delegate tells
        // from the empty label that there is no badge.
        case tv_show_roles::StatusLabel:
            return card.status ? showStatusText(*card.status) : QString();
        case tv_show_roles::Status:
            return card.status ? QVariant::fromValue(card.status->attention) : QVariant();
        case tv_show_roles::UnsureReason:
            return item.texts.unsureReason;
        case tv_show_roles::Selected:
            return card.selected;
        case tv_show_roles::DuplicateCount:
            return card.duplicatedEpisodes;
        case tv_show_roles::MissingCount:
            return card.missingEpisodes;
        case tv_show_roles::MismatchedCount:
            return item.texts.mismatched;
        case tv_show_roles::FolderName:
            return item.texts.folderName;
        case tv_show_roles::FolderPath:
            return item.texts.folderPath;
        case tv_show_roles::FirstFilePath:
            return item.firstFilePath;
        case tv_show_roles::Poster:
            return poster(item);
        default:
            return {};
    }
}

// Answers from the cache when it can, and otherwise starts at most one load per key. The key
// enters loading_ before the load starts, so repaints in the meantime do not ask again. A picture
// the cache has dropped is asked for afresh on the next read.
QVariant TvShowsListModel::poster(const ShowListItem& item) const {
    const QString& key = item.card.key;
    if (!loader_) return QImage();
    if (const QImage* held = posters_.object(key)) return *held;
    if (loading_.contains(key) || absent_.contains(key)) return QImage();
    loading_.insert(key);
    // data() is const, but the finished load has to change the model and emit a signal. The
    // continuation holds its own copy of the key, since the item may be gone by then.
    auto* self = const_cast<TvShowsListModel*>(this);
    continueOnThreadOf(self, loader_(key, item.card.seriesTmdbId, item.card.seriesTvdbId),
                       [self, key](const QImage& image) { self->posterLoaded(key, image); });
    return QImage();
}

void TvShowsListModel::posterLoaded(const QString& key, const QImage& image) {
    loading_.remove(key);
    if (image.isNull()) {
        // Remembers that there is no poster, so painting does not ask again until the next
        // reload().
        absent_.insert(key);
        return;
    }
    // The cache owns the copy and counts its bytes as the cost, at least 1. A picture of 100 by
    // 150 pixels at 4 bytes each costs 60,000, so about 2,200 of them fit in the 128 MiB.
    posters_.insert(key, new QImage(image), std::max<qint64>(1, image.sizeInBytes()));
    // The show may have left the list while its poster loaded; the picture is kept, but there is
    // no row to announce.
    if (const int row = rowOf(key); row >= 0) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed, {tv_show_roles::Poster});
    }
}

}  // namespace vlx
