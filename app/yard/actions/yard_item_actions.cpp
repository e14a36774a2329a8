/*
 * Changes the stored state of Yard items: approving, removing, resetting for a look-up, giving and
 * taking back custom names, and setting a picked episode. Most functions read the rows afresh by
 * id, test or alter them in memory and save them one by one, so the stored row decides and not the
 * copy the list shows. The custom name functions form a pair: what the first returns is what the
 * second needs after the rename. The last few functions read no database and only pick from the
 * items shown.
 */
#include "app/yard/actions/yard_item_actions.h"

#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/yard/media_item_status.h"
#include "app/yard/yard_selections.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace vlx {

namespace {

// Limits the paths in one audit entry, not the removal: for 120 removed items the entry says a
// count of 120 and lists 50 paths.
constexpr int kAuditedPaths = 50;

}  // namespace

DbResult<std::vector<MediaItem>> yardItemsAmong(DbSession& session, const QList<qint64>& ids) {
    return rowsWithIds<MediaItems>(session, std::vector<qint64>(ids.begin(), ids.end()));
}

// Opens no transaction of its own, so a failed save ends the loop with an error after earlier
// items were already saved as "Ready".
DbResult<int> approveYardItems(DbSession& session, const QList<qint64>& ids) {
    if (ids.isEmpty()) return 0;
    auto items = yardItemsAmong(session, ids);
    if (!items) return tl::make_unexpected(items.error());
    int approved = 0;
    for (MediaItem& item : *items) {
        // An item may have changed since the list was drawn; one that can no longer be approved is
        // passed over and not counted.
        if (!isApprovable(item)) continue;
        item.status = YardStatus::Ready;
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
        ++approved;
    }
    return approved;
}

DbResult<int> approveAllYardItems(DbSession& session) {
    // The query already yields approvable items only, so the loop needs no test and the number of
    // rows is the number approved.
    auto items = approvableYardItems(session);
    if (!items) return tl::make_unexpected(items.error());
    for (MediaItem& item : *items) {
        item.status = YardStatus::Ready;
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
    }
    return static_cast<int>(items->size());
}

DbResult<std::vector<MediaItem>> readyItemsByIds(DbSession& session, const QList<qint64>& ids) {
    if (ids.isEmpty()) return std::vector<MediaItem>{};
    auto items = yardItemsAmong(session, ids);
    if (!items) return tl::make_unexpected(items.error());
    // The status and name just read decide, so an id that was renamable when the list was drawn
    // can drop out here.
    std::erase_if(*items, [](const MediaItem& item) { return !isRenamable(item); });
    return items;
}

DbResult<void> removeYardItems(DbSession& session, const QList<qint64>& ids, const QStringList& shownPaths,
                               const QDateTime& now) {
    // Without this, removing nothing would still leave an audit entry with a count of 0.
    if (ids.isEmpty()) return {};
    // The audit entry and the deletion share a transaction, so that there is no entry for rows
    // that stayed and no removal without an entry.
    return session.transaction([&]() -> DbResult<void> {
        AuditLogEntry entry;
        entry.timestamp = now;
        entry.operation = QStringLiteral("delete");
        if (!shownPaths.isEmpty()) entry.targetPath = shownPaths.first();
        // The count comes from `ids` but the names from `shownPaths`, so the two agree only when
        // the caller passes the paths of the same items. With no paths the entry has just the
        // count.
        Json details{{"count", ids.size()}, {"source", "Switching Yard"}};
        if (shownPaths.size() == 1) details["fileName"] = QFileInfo(shownPaths.first()).fileName().toStdString();
        if (shownPaths.size() >= 2) {
            Json paths = Json::array();
            for (const QString& path : shownPaths.mid(0, kAuditedPaths)) paths.push_back(path.toStdString());
            details["paths"] = paths;
        }
        entry.details = QString::fromStdString(details.dump());
        if (auto saved = saveAuditLogEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        auto deleted = deleteRowsByIds(session, MediaItems::definition(), std::vector<qint64>(ids.begin(), ids.end()));
        if (!deleted) return tl::make_unexpected(deleted.error());
        return {};
    });
}

DbResult<int> removeNoActionItems(DbSession& session) {
    auto rows = yardItemsWithStatus(session, YardStatus::NoAction);
    if (!rows) return tl::make_unexpected(rows.error());
    std::vector<qint64> ids;
    for (const MediaItem& item : *rows) ids.push_back(item.id);
    if (ids.empty()) return 0;
    return deleteRowsByIds(session, MediaItems::definition(), ids);
}

DbResult<int> resetItemsForLookUp(DbSession& session, const QList<qint64>& ids) {
    if (ids.isEmpty()) return 0;
    auto items = yardItemsAmong(session, ids);
    if (!items) return tl::make_unexpected(items.error());
    for (MediaItem& item : *items) {
        // Season, episode and the manual flag are left alone, so numbers the user set by hand
        // survive the reset and the next look-up still respects them.
        item.status = YardStatus::Pending;
        item.errorLog = std::nullopt;
        item.newName = std::nullopt;
        item.customNameApplied = false;
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
    }
    return static_cast<int>(items->size());
}

DbResult<std::vector<CustomNameChange>> applyCustomNames(DbSession& session, const QMap<qint64, QString>& names) {
    QList<qint64> named;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        // A blank answer means no name for that item: from 7 with "  " and 9 with " Pilot ", only
        // 9 goes on, as "Pilot".
        if (!it.value().trimmed().isEmpty()) named << it.key();
    }
    if (named.isEmpty()) return std::vector<CustomNameChange>{};
    return session.transaction([&]() -> DbResult<std::vector<CustomNameChange>> {
        auto items = yardItemsAmong(session, named);
        if (!items) return tl::make_unexpected(items.error());
        std::vector<CustomNameChange> changes;
        for (MediaItem& item : *items) {
            // The item is copied into the change before the lines below alter it; taken any later,
            // the copy would hold the custom name and there would be nothing to put back.
            CustomNameChange change{names.value(item.id).trimmed(), item};
            item.newName = change.name;
            item.customNameApplied = true;
            item.destinationPath = std::nullopt;
            item.errorLog = std::nullopt;
            item.status = YardStatus::Ready;
            if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
            changes.push_back(std::move(change));
        }
        return changes;
    });
}

DbResult<int> putBackUnrenamedCustomNames(DbSession& session, const std::vector<CustomNameChange>& changes) {
    QList<qint64> ids;
    for (const CustomNameChange& change : changes) ids << change.before.id;
    if (ids.isEmpty()) return 0;
    return session.transaction([&]() -> DbResult<int> {
        auto items = yardItemsAmong(session, ids);
        if (!items) return tl::make_unexpected(items.error());
        int putBack = 0;
        for (MediaItem& item : *items) {
            // This always finds a change, since the rows were read by the ids of `changes`; that
            // is why the result is used without a test.
            const auto change = std::find_if(changes.begin(), changes.end(),
                                             [&item](const CustomNameChange& c) { return c.before.id == item.id; });
            // All three must still match. A rename that went through, a newer name or a moved file
            // each means the item has gone on since, and restoring the old values would overwrite
            // that.
            if (item.status != YardStatus::Ready || item.newName != change->name ||
                item.originalPath != change->before.originalPath)
                continue;
            // Only the five fields that applyCustomNames set go back; the others keep what is
            // stored now, not what the earlier copy holds.
            item.newName = change->before.newName;
            item.customNameApplied = change->before.customNameApplied;
            item.destinationPath = change->before.destinationPath;
            item.status = change->before.status;
            item.errorLog = change->before.errorLog;
            if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
            ++putBack;
        }
        return putBack;
    });
}

DbResult<bool> setItemEpisode(DbSession& session, qint64 id, const PickedEpisode& picked) {
    return session.transaction([&]() -> DbResult<bool> {
        auto found = selectById<MediaItems>(session, id);
        if (!found) return tl::make_unexpected(found.error());
        if (!*found) return false;
        MediaItem item = **found;
        item.season = picked.season;
        item.episode = picked.episode;
        // The old end belongs to the old numbers: an item covering 3 to 4 that is set to episode 7
        // would otherwise end before it starts.
        item.episodeEnd = std::nullopt;
        // A missing or empty title or overview leaves the item's present one in place.
        if (picked.title && !picked.title->isEmpty()) item.episodeTitle = picked.title;
        if (picked.overview && !picked.overview->isEmpty()) item.overview = picked.overview;
        // This flag, with both numbers set, is what stops the look-up from replacing them with
        // those read from the file name.
        item.manualOverride = true;
        item.status = YardStatus::Pending;
        item.errorLog = std::nullopt;
        item.newName = std::nullopt;
        item.customNameApplied = false;
        if (auto saved = saveMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
        return true;
    });
}

// Uses the same test as approveYardItems, which applies it again to the stored rows, so fewer may
// be approved than are listed here.
QList<qint64> approvableIds(const std::vector<MediaItem>& shown) {
    QList<qint64> ids;
    for (const MediaItem& item : shown) {
        if (isApprovable(item)) ids.push_back(item.id);
    }
    return ids;
}

QList<qint64> renamableIds(const std::vector<MediaItem>& shown) {
    QList<qint64> ids;
    for (const MediaItem& item : shown) {
        if (isRenamable(item)) ids.push_back(item.id);
    }
    return ids;
}

// Counts the shown items only, while removeNoActionItems removes hidden ones too and can report a
// higher number.
int noActionCount(const std::vector<MediaItem>& shown) {
    return static_cast<int>(std::count_if(shown.begin(), shown.end(),
                                          [](const MediaItem& item) { return item.status == YardStatus::NoAction; }));
}

QStringList shownPathsOf(const std::vector<MediaItem>& shown, const QSet<qint64>& ids) {
    QStringList paths;
    // Walks the list and not the set, because a QSet has no order. An id that is not shown adds no
    // path, so the result can be shorter than `ids`.
    for (const MediaItem& item : shown) {
        if (ids.contains(item.id)) paths.push_back(item.originalPath);
    }
    return paths;
}

}  // namespace vlx
