/*
 * Finds TV items that claim the same episode or the same new name, and settles which one stays.
 * checkGroups reads the items in one database run, sameEpisodeGroups forms groups from them in
 * memory, and GroupChecker judges group after group, saving one row at a time. The groups share
 * the checker's current copies, so a status set by an earlier group is what a later one meets.
 */
#include "app/yard/intake/same_episode_duplicates.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_hash.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"
#include "app/yard/intake/content_duplicates.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace vlx {
namespace {

// An item marked Duplicate or Version Conflict stays out of later checks until its status changes.
bool takesPart(const MediaItem& item) {
    return statusNames(item.status, YardStatus::Ready) || item.status == YardStatus::LocalReady ||
           item.status == YardStatus::Review;
}

// Identifiers come first because names vary between releases. Without one, the first five
// characters stand in: "The Office S01E02.mkv" gives "The O".
QString showKey(const MediaItem& item) {
    if (item.tvdbId) return QString::number(*item.tvdbId);
    if (item.tmdbId) return QString::number(*item.tmdbId);
    return item.fileName.left(5);
}

// The item must have an episode, as it is read unchecked here. Show 1234, season 1, episode 2
// gives "1234-1-2"; without a season it is "1234-null-2".
QString episodeKey(const MediaItem& item) {
    const QString season = item.season ? QString::number(*item.season) : QStringLiteral("null");
    return showKey(item) + QLatin1Char('-') + season + QLatin1Char('-') + QString::number(*item.episode);
}

// Groups keyed by text, in the order their keys first appeared.
struct OrderedGroups {
    std::vector<SameEpisodeGroup> groups;
    // Holds positions in `groups`, not pointers, because the vector may move its elements as it
    // grows.
    QHash<QString, std::size_t> index;

    void add(const QString& key, qint64 id) {
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The size before push_back is the position the new group is about to take, so these
            // two steps must keep their order.
            found = index.insert(key, groups.size());
            groups.push_back({key, {}});
        }
        groups[*found].itemIds.push_back(id);
    }
};

// Compares the four fields that the checker may alter. If it comes to alter another, that field
// belongs here too, or save would pass over the change.
bool sameStoredState(const MediaItem& a, const MediaItem& b) {
    return a.status == b.status && a.errorLog == b.errorLog && a.newName == b.newName && a.fileHash == b.fileHash;
}

class GroupChecker {
public:
    explicit GroupChecker(LibraryDatabase& database, std::vector<MediaItem> items) : database_(database) {
        for (MediaItem& item : items) {
            // The copy for read_ has to be made before the item is moved into current_.
            read_.insert(item.id, item);
            current_.insert(item.id, std::move(item));
        }
    }

    // Needs a group with at least one item, since the first after sorting becomes the keeper.
    // Items with equal paths stay in the order they were read.
    Result<void> check(const SameEpisodeGroup& group) {
        std::vector<qint64> ids = group.itemIds;
        std::stable_sort(ids.begin(), ids.end(),
                         [&](qint64 a, qint64 b) { return current_[a].originalPath < current_[b].originalPath; });
        const qint64 keeperId = ids.front();
        for (auto other = ids.begin() + 1; other != ids.end(); ++other) {
            // The first error ends the check; rows saved before it stay saved.
            if (auto done = judge(keeperId, *other); !done) return done;
        }
        MediaItem& keeper = current_[keeperId];
        // Marked items do not enter a check, so the keeper can bear a mark only from an earlier
        // group of this run: second in its episode group, for instance, but first in a name group.
        if (keeper.status == YardStatus::Duplicate || keeper.status == YardStatus::VersionConflict) {
            keeper.status = YardStatus::Ready;
            return save(keeper);
        }
        return {};
    }

    int changedRows() const { return static_cast<int>(changed_.size()); }

private:
    // Runs the tests from cheap to costly: paths first, then hashes, and the full comparison only
    // for equal hashes.
    Result<void> judge(qint64 keeperId, qint64 itemId) {
        // Both ids come from the items read, so these look-ups insert nothing and the two
        // references stay valid together.
        MediaItem& keeper = current_[keeperId];
        MediaItem& item = current_[itemId];
        if (canonicalLibraryPath(item.originalPath) == canonicalLibraryPath(keeper.originalPath)) {
            item.status = YardStatus::Duplicate;
            item.errorLog = QStringLiteral("Same file path imported multiple times.");
            // Only a duplicate loses its planned name; the Review and Version Conflict branches
            // leave it in place.
            item.newName.reset();
            return save(item);
        }
        // A new hash is saved at once, so it survives a later failure, and the keeper's is
        // computed once for the whole group.
        for (MediaItem* side : {&keeper, &item}) {
            if (side->fileHash) continue;
            const QString hash = computeFileHash(side->originalPath);
            if (hash.isEmpty()) continue;  // the file is gone; nothing to keep
            side->fileHash = hash;
            if (auto saved = save(*side); !saved) return saved;
        }
        // The hash of a large file samples it only, so equal hashes are a
        // proposal that the full comparison confirms or refutes.
        if (item.fileHash && isComparableHash(*item.fileHash) && item.fileHash == keeper.fileHash &&
            compareFileContentsWithin(keeper.originalPath, item.originalPath) == ContentMatch::Same) {
            item.status = YardStatus::Duplicate;
            item.errorLog = QStringLiteral("Exact copy of ") + keeper.fileName;
            item.newName.reset();
        } else if (looksMalformedName(item.originalPath)) {
            item.status = YardStatus::Review;
            item.errorLog = QStringLiteral(
                "Same S/E as another file but filename looks malformed (double-extension or garbled title). Verify "
                "manually.");
        } else {
            item.status = YardStatus::VersionConflict;
            item.errorLog = QStringLiteral("Different file, same episode. Review required.");
        }
        return save(item);
    }

    // changed_ is a set, so an item saved first for its hash and again for its status counts as
    // one row.
    Result<void> save(MediaItem& item) {
        if (sameStoredState(item, read_[item.id])) return {};
        if (auto saved = saveMediaItem(database_, item); !saved) return tl::make_unexpected(saved.error().message);
        changed_.insert(item.id);
        return {};
    }

    LibraryDatabase& database_;
    QHash<qint64, MediaItem> read_;     // as the check read them
    QHash<qint64, MediaItem> current_;  // as the check left them so far
    QSet<qint64> changed_;
};

Result<int> checkGroups(LibraryDatabase& database, const std::optional<QSet<qint64>>& onlyIds) {
    auto items = database.run(
        [](DbSession& session) { return tvYardItems(session); });
    if (!items) return tl::make_unexpected(items.error().message);
    // Must come before the move below, which empties the items; the groups themselves hold only
    // ids.
    const std::vector<SameEpisodeGroup> groups = sameEpisodeGroups(*items, onlyIds);
    GroupChecker checker(database, std::move(*items));
    for (const SameEpisodeGroup& group : groups) {
        if (auto done = checker.check(group); !done) return tl::make_unexpected(done.error());
    }
    return checker.changedRows();
}

}  // namespace

std::vector<SameEpisodeGroup> sameEpisodeGroups(const std::vector<MediaItem>& tvItems,
                                                const std::optional<QSet<qint64>>& onlyIds) {
    OrderedGroups episodes;
    OrderedGroups names;
    for (const MediaItem& item : tvItems) {
        if (!takesPart(item)) continue;
        // An item without an episode can still meet others through its new name.
        if (item.episode) episodes.add(episodeKey(item), item.id);
        const QString name = item.newName.value_or(QString()).trimmed();
        if (!name.isEmpty()) names.add(name.toLower(), item.id);
    }
    std::vector<SameEpisodeGroup> groups;
    for (SameEpisodeGroup& group : episodes.groups) {
        if (group.itemIds.size() >= 2) groups.push_back(std::move(group));
    }
    // Name groups are appended to the same vector, so this count marks where the episode groups
    // end. Name groups are not compared with one another.
    const std::size_t episodeGroupCount = groups.size();
    for (SameEpisodeGroup& group : names.groups) {
        if (group.itemIds.size() < 2) continue;
        // With an episode group of items 1, 2 and 3, a name group of 1 and 2 is dropped as already
        // covered, while one of 3 and 4 is kept.
        const QSet<qint64> members(group.itemIds.begin(), group.itemIds.end());
        const bool heldWhole = std::any_of(groups.begin(), groups.begin() + static_cast<long>(episodeGroupCount),
                                           [&](const SameEpisodeGroup& episode) {
                                               const QSet<qint64> ids(episode.itemIds.begin(), episode.itemIds.end());
                                               return ids.contains(members);
                                           });
        if (!heldWhole) groups.push_back({QStringLiteral("target:") + group.key, std::move(group.itemIds)});
    }
    // Filtering comes last, so a group that stays keeps its other members too. An empty set leaves
    // no group; no set at all leaves them all.
    if (onlyIds) {
        std::erase_if(groups, [&](const SameEpisodeGroup& group) {
            return std::none_of(group.itemIds.begin(), group.itemIds.end(),
                                [&](qint64 id) { return onlyIds->contains(id); });
        });
    }
    return groups;
}

bool looksMalformedName(const QString& path) {
    // Without a separator both searches give -1, and mid(0) takes the whole text.
    const QString name =
        path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    // Matches "Show.mkv.mp4" and "Show.mkv[x].mp4"; an extension in the middle of a name does not
    // count.
    static const QRegularExpression doubleExtension(
        QStringLiteral(R"(\.(?:mkv|mp4|avi|mov|m4v|ts|webm)(?:\[[^\]]*\])?\.(?:mkv|mp4|avi|mov|m4v|ts|webm)$)"),
        QRegularExpression::CaseInsensitiveOption);
    if (doubleExtension.match(name).hasMatch()) return true;
    // Round and square brackets are counted together, so only the totals have to agree.
    const auto opened = name.count(QLatin1Char('(')) + name.count(QLatin1Char('['));
    const auto closed = name.count(QLatin1Char(')')) + name.count(QLatin1Char(']'));
    if (opened != closed) return true;
    static const QRegularExpression extension(QStringLiteral(R"(\.[A-Za-z0-9]{2,4}$)"));
    QString stem = name;
    stem.remove(extension);
    // The extension is already off: a name with 13 full stops and then ".mkv" is caught, one with
    // 12 is not.
    return stem.count(QLatin1Char('.')) >= 13;
}

Result<int> checkSameEpisodeDuplicates(LibraryDatabase& database) {
    return checkGroups(database, std::nullopt);
}

Result<int> checkSameEpisodeDuplicates(LibraryDatabase& database, const QSet<qint64>& onlyIds) {
    return checkGroups(database, onlyIds);
}

}  // namespace vlx
