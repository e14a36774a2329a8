/*
 * Sorts the TV files around an item into one group per show. relatedSiblingGroups() reads the item
 * and its siblings, then groupRelatedSiblings() buckets them by a key made from the parsed show
 * name and passes the buckets to mergeGroupsBySeries(), which joins those that a search resolves
 * to the same series id. The item's own group is then moved to the front, and the keyed groups are
 * turned into the form that is displayed. Keys serve only this matching and do not appear in the
 * result, except as a label when no name can be had.
 */
#include "app/yard/views/related_sibling_groups.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/record_readers.h"
#include "app/catalog/scan/file_indexer.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"
#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/yard/analysis/match_candidates.h"
#include "app/yard/analysis/tv_analysis.h"

#include <QDebug>

#include <map>

namespace vlx {

namespace {

// The group for names without a show. It is not searched for as a series and gets a label of its
// own.
const QString kOtherKey = QStringLiteral("Other");
constexpr int kSameShowSimilarity = 90;

// The show name a sibling's file name gives, read as an episode when the name
// looks like one, else as a film.
QString siblingShowName(const MediaItem& item) {
    return parseMediaName(item.fileName, item.originalPath).showName.trimmed();
}

// Empty when no candidates are stored, or when the stored JSON is not an array or has no entries.
QString firstCandidateDisplayName(const MediaItem& item) {
    if (!item.candidatesJson) return {};
    const Json candidates = parseUntrustedJson<Json>(item.candidatesJson->toUtf8());
    if (!candidates.is_array() || candidates.empty()) return {};
    return recordDisplayName(candidates.front());
}

// An unknown candidate name never counts as a match, so the file stays on offer. The threshold is
// inclusive: a similarity of 90 counts, 89 does not.
bool alreadyMatchedTo(const MediaItem& item, const QString& matchedName) {
    if (item.status != YardStatus::Ready && item.status != YardStatus::LocalReady) return false;
    if (!item.tmdbId && !item.tvdbId) return false;
    const QString name = firstCandidateDisplayName(item);
    return !name.isEmpty() && titleSimilarity(name, matchedName) >= kSameShowSimilarity;
}

// The group's first file speaks for the whole group, so there is at most one search per group.
// Without a result the caller keeps the group unmerged.
std::optional<qint64> seriesOfGroup(const KeyedSiblingGroup& group, const SeriesSearch& searchSeries) {
    if (group.key == kOtherKey || group.items.empty()) return std::nullopt;
    const QString name = siblingShowName(group.items.front());
    if (name.isEmpty()) return std::nullopt;
    const Lookup<std::vector<SearchHitRecord>> results = searchSeries(name);
    if (!results) {
        qWarning().noquote() << QStringLiteral("Detected-show-version TVDB search failed for \"%1\": %2")
                                    .arg(name, results.error().text);
        return std::nullopt;
    }
    if (results->empty()) return std::nullopt;
    // Only the first hit is considered; later hits are not tried.
    return results->front().tvdbIdAnySpelling;
}

}  // namespace

// The setting is read once, here, and a missing value counts as off; a later change affects only
// searches made after it. The returned function refers to `proxy`, which must outlive it.
SeriesSearch seriesSearchOf(VlxProxy& proxy, const SettingsStore& settings) {
    if (!settings.getBool(QString::fromLatin1(kUseTvdbKey)).value_or(false)) return {};
    return [&proxy](const QString& showName) { return proxy.seriesSearchHits(showName); };
}

QString siblingGroupKey(const QString& showName) {
    const QString trimmed = showName.trimmed();
    return trimmed.isEmpty() ? kOtherKey : stripEpisodeSuffix(trimmed);
}

// Example: groups A, B, C, D resolving to 7, nothing, 7 and 9 come out as A with C's files added,
// D, then B.
std::vector<KeyedSiblingGroup> mergeGroupsBySeries(std::vector<KeyedSiblingGroup> groups,
                                                   const SeriesSearch& searchSeries) {
    if (groups.size() <= 1 || !searchSeries) return groups;
    std::vector<KeyedSiblingGroup> resolved;
    // Maps a series to a position in `resolved`, not to a pointer, because growing the vector may
    // move its elements.
    std::map<qint64, std::size_t> groupOfSeries;
    std::vector<KeyedSiblingGroup> unresolved;
    for (KeyedSiblingGroup& group : groups) {
        const std::optional<qint64> series = seriesOfGroup(group, searchSeries);
        if (!series) {
            unresolved.push_back(std::move(group));
            continue;
        }
        const auto known = groupOfSeries.find(*series);
        if (known == groupOfSeries.end()) {
            // The size before push_back is the position the group is about to get.
            groupOfSeries.emplace(*series, resolved.size());
            resolved.push_back(std::move(group));
        } else {
            std::vector<MediaItem>& into = resolved[known->second].items;
            into.insert(into.end(), group.items.begin(), group.items.end());
        }
    }
    for (KeyedSiblingGroup& group : unresolved) resolved.push_back(std::move(group));
    return resolved;
}

RelatedSiblingGrouping groupRelatedSiblings(const MediaItem& item, const std::vector<MediaItem>& siblings,
                                            const QString& matchedName, const SeriesSearch& searchSeries) {
    RelatedSiblingGrouping grouping;
    grouping.currentShow = parseMediaName(item.fileName, item.originalPath).showName.trimmed();
    // Does not use siblingGroupKey(): an item without a show name gets an empty key instead of
    // "Other", so the "Other" group is not moved to the front as if it were the item's show.
    const QString currentKey = grouping.currentShow.isEmpty() ? QString() : stripEpisodeSuffix(grouping.currentShow);

    std::vector<KeyedSiblingGroup> groups;
    for (const MediaItem& sibling : siblings) {
        if (sibling.type != YardItemType::Tv || alreadyMatchedTo(sibling, matchedName)) continue;
        const QString key = siblingGroupKey(siblingShowName(sibling));
        // A linear search over a vector keeps the groups in the order in which their first files
        // appear.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.key == key; });
        if (group == groups.end()) {
            groups.push_back({key, {}});
            group = std::prev(groups.end());
        }
        group->items.push_back(sibling);
    }
    std::vector<KeyedSiblingGroup> merged = mergeGroupsBySeries(std::move(groups), searchSeries);

    const auto current = std::find_if(merged.begin(), merged.end(), [&](const auto& g) { return g.key == currentKey; });
    // Moves one group to the front and keeps the order of the rest: a, b, own, c becomes own, a,
    // b, c.
    if (!currentKey.isEmpty() && current != merged.end()) std::rotate(merged.begin(), current, current + 1);

    for (KeyedSiblingGroup& group : merged) {
        RelatedFilesGroup shown;
        if (group.key == kOtherKey) {
            shown.groupLabel = QStringLiteral("Other (unparsed show)");
        } else {
            // The label is taken from the first file's name, because the key is a form made for
            // comparing.
            const QString name = group.items.empty() ? QString() : siblingShowName(group.items.front());
            shown.groupLabel = name.isEmpty() ? group.key : name;
        }
        // The names have to be collected before the next line moves the items away.
        for (const MediaItem& candidate : group.items) shown.fileNames << candidate.fileName;
        shown.candidates = std::move(group.items);
        grouping.groups.push_back(std::move(shown));
    }
    return grouping;
}

RelatedSiblingGrouping relatedSiblingGroups(LibraryDatabase& database, qint64 itemId, const QString& matchedName,
                                            const SeriesSearch& searchSeries) {
    const auto item = database.run([itemId](DbSession& session) { return mediaItemById(session, itemId); });
    if (!item) {
        qWarning().noquote()
            << QStringLiteral("[RelatedFiles] item %1 could not be read: %2").arg(itemId).arg(item.error().message);
        return {};
    }
    // The outer result tells whether the read worked, the inner optional whether the item exists.
    // Both cases give an empty grouping, but only a failed read is logged.
    if (!*item) return {};
    const std::vector<MediaItem> siblings =
        folderSiblingItems(database, (*item)->originalPath, YardItemType::Tv, (*item)->id);
    return groupRelatedSiblings(**item, siblings, matchedName, searchSeries);
}

}  // namespace vlx
