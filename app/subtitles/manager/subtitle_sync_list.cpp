/*
 * Turns library rows into the rows of a grouped, foldable list. subtitleSyncItems makes one item
 * per usable row, filteredSyncItems narrows the items by text, and flattenedSyncList buckets them
 * by the key from syncGroupOf, sorts the buckets and writes out each header with its items.
 * Nothing is kept between calls, and the results are copies. Folding works by group key, so the
 * folded set must hold keys exactly as syncGroupOf spells them.
 */
#include "app/subtitles/manager/subtitle_sync_list.h"

#include "app/catalog/names/multi_episode_files.h"
#include "app/core/two_digits.h"

#include <algorithm>
#include <map>

namespace vlx {
namespace {

// Callers dereference the path as soon as this returns true, so it must go on ruling out a missing
// one.
bool hasSubtitleFile(bool hasSubtitle, const std::optional<QString>& path) {
    return hasSubtitle && path && !path->isEmpty();
}

// Library paths may come from a Windows share, so both separators end a folder.
QString lastComponent(const QString& path) {
    // lastIndexOf gives -1 for an absent separator, so the larger index is the last separator of
    // either sort. For "C:\a/b.srt" the indexes are 4 and 2, and mid(5) is "b.srt"; with no
    // separator, mid(0) keeps the whole text.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// Groups order by show, then season with "no season" after the numbered ones,
// films after everything.
struct GroupOrder {
    bool films = false;
    QString show;
    bool noSeason = false;
    int season = 0;

    bool operator<(const GroupOrder& other) const {
        if (films != other.films) return !films;
        if (show != other.show) return show < other.show;
        if (noSeason != other.noSeason) return !noSeason;
        return season < other.season;
    }
};

// No show key can equal "movies", since show keys contain "|". The 0 given to a group without a
// season decides nothing: noSeason is compared first, so a real season 0 still sorts before it.
GroupOrder orderOf(const SyncGroup& group) {
    if (group.key == QLatin1String("movies")) return {true, {}, false, 0};
    return {false, group.show.toLower(), !group.season.has_value(), group.season.value_or(0)};
}

}  // namespace

// The prefix keeps an episode and a film with the same id apart.
QString SubtitleSyncItem::key() const {
    return (kind == SyncItemKind::episode ? QStringLiteral("episode:") : QStringLiteral("movie:")) +
           QString::number(id);
}

std::vector<SubtitleSyncItem> subtitleSyncItems(const std::vector<LibraryEpisode>& episodes,
                                                const std::vector<LibraryMovie>& movies) {
    std::vector<SubtitleSyncItem> items;
    for (const LibraryEpisode& episode : episodes) {
        if (episode.isMissing || !hasSubtitleFile(episode.hasSubtitle, episode.subtitlePath)) continue;
        SubtitleSyncItem item;
        item.id = episode.id;
        item.kind = SyncItemKind::episode;
        // The one arg call fills all three places in a single pass, so a show name that itself
        // contains "%2" stays as it is.
        item.title = QStringLiteral("%1 S%2E%3")
                         .arg(episode.showName.value_or(QString()), twoDigits(episode.season.value_or(0)),
                              twoDigits(episode.episode.value_or(0)));
        const EpisodeSpan span = episodeSpanOf(episode.fileName, episode.season, episode.episode);
        if (span.holdsSeveral()) item.title += QStringLiteral("-E") + twoDigits(*span.last);
        item.subtitleFileName = lastComponent(*episode.subtitlePath);
        item.showName = episode.showName;
        if (episode.season) item.season = static_cast<int>(*episode.season);
        item.videoPath = episode.filePath;
        item.subtitlePath = *episode.subtitlePath;
        items.push_back(std::move(item));
    }
    for (const LibraryMovie& movie : movies) {
        if (movie.isMissing || !hasSubtitleFile(movie.hasSubtitle, movie.subtitlePath)) continue;
        SubtitleSyncItem item;
        item.id = movie.id;
        item.kind = SyncItemKind::movie;
        item.title = movie.title.value_or(movie.fileName);
        item.subtitleFileName = lastComponent(*movie.subtitlePath);
        item.videoPath = movie.filePath;
        item.subtitlePath = *movie.subtitlePath;
        items.push_back(std::move(item));
    }
    return items;
}

SyncGroup syncGroupOf(const SubtitleSyncItem& item) {
    if (item.kind == SyncItemKind::movie) return {QStringLiteral("movies"), QStringLiteral("Movies"), {}, {}};
    QString show = item.showName.value_or(QString()).trimmed();
    if (show.isEmpty()) show = QStringLiteral("Unknown show");
    SyncGroup group;
    group.show = show;
    group.season = item.season;
    // Season 3 of "Lost" gives "Lost|3". The key keeps the name's case, so "Lost" and "LOST" are
    // two groups although they sort as equals.
    group.key = show + QLatin1Char('|') + (item.season ? QString::number(*item.season) : QStringLiteral("-"));
    group.label = item.season ? QStringLiteral("%1 · Season %2").arg(show, twoDigits(*item.season)) : show;
    return group;
}

std::vector<SubtitleSyncItem> filteredSyncItems(const std::vector<SubtitleSyncItem>& items, const QString& filter) {
    const QString wanted = filter.trimmed().toLower();
    if (wanted.isEmpty()) return items;
    std::vector<SubtitleSyncItem> kept;
    for (const SubtitleSyncItem& item : items) {
        if (item.title.toLower().contains(wanted) || item.subtitleFileName.toLower().contains(wanted)) {
            kept.push_back(item);
        }
    }
    return kept;
}

std::vector<SyncListRow> flattenedSyncList(const std::vector<SubtitleSyncItem>& visible, const QSet<QString>& folded) {
    struct Bucket {
        SyncGroup group;
        std::vector<const SubtitleSyncItem*> items;
    };
    std::vector<Bucket> buckets;
    std::map<QString, std::size_t> bucketOfKey;
    for (const SubtitleSyncItem& item : visible) {
        SyncGroup group = syncGroupOf(item);
        // A new key is stored with the index its bucket is about to get, so the push_back must
        // follow at once; a known key leads to its existing bucket. Indexes stay valid while the
        // vector grows, but not after the sort below, where the map is no longer used.
        auto [at, added] = bucketOfKey.try_emplace(group.key, buckets.size());
        if (added) buckets.push_back({std::move(group), {}});
        buckets[at->second].items.push_back(&item);
    }
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const Bucket& a, const Bucket& b) { return orderOf(a.group) < orderOf(b.group); });
    std::vector<SyncListRow> rows;
    for (const Bucket& bucket : buckets) {
        // The header and its count are written before the fold test, so a folded group still tells
        // how many items it hides.
        rows.push_back({bucket.group, std::nullopt, static_cast<int>(bucket.items.size())});
        if (folded.contains(bucket.group.key)) continue;
        for (const SubtitleSyncItem* item : bucket.items) rows.push_back({bucket.group, *item, 0});
    }
    return rows;
}

}  // namespace vlx
