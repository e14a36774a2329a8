/*
 * Holds the database side of the Yard list: reading it, clearing it, finding a row by path, and
 * naming non-video files from their own facts. For naming, localNamingOptions() gathers the
 * settings and rename profiles of one file kind, fileBasedNamer() binds them into a function from
 * path to name, and rederiveFileBasedNames() applies such functions to the stored rows and saves
 * what differs. Functions taking a DbSession run inside a caller's database job, while those
 * taking a LibraryDatabase start their own jobs and reduce a database error to its message.
 */
#include "app/yard/yard_list_operations.h"

#include "app/db/library_database.h"
#include "app/db/queries/switching_yard_queries.h"
#include "app/db/tables/rename_profiles.h"
#include "app/db/tables/season_caches_metadata_bundles.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/naming/item_facts/stored_item_facts.h"
#include "app/naming/organise_layouts.h"
#include "app/naming/settings/local_naming_settings.h"
#include "app/yard/media_item_status.h"
#include "app/yard/switching_yard_state.h"

#include <QDir>
#include <QFileInfo>

#include <map>

namespace vlx {

namespace {

QString absoluteFormOf(const QString& path) {
    // Relative paths are resolved against the working directory, and doubled separators and ".."
    // are folded, so "x/../b//c.jpg" and "b/c.jpg" come out the same. Links are not followed and
    // letter case still counts.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

DbResult<YardItems> readYardItems(DbSession& session) {
    auto rows = selectWhere<MediaItems>(session, "WHERE status <> ? ORDER BY id", {toSqlValue(YardStatus::Sidecar)});
    if (!rows) return tl::make_unexpected(rows.error());
    YardItems yard;
    for (const MediaItem& item : *rows) {
        // Counted before the rows are moved into the result below, which leaves `rows` without
        // them.
        if (item.status == YardStatus::Pending) ++yard.pendingCount;
    }
    yard.items = std::move(*rows);
    return yard;
}

DbResult<int> clearYardList(DbSession& session, const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        // Counted before the delete because the log entry and the return value need the number. It
        // covers the whole table, so Sidecar rows, which readYardItems() leaves out, are included.
        const auto counted = session.queryValue("SELECT COUNT(*) FROM media_items");
        if (!counted) return tl::make_unexpected(counted.error());
        const qint64 count = counted->has_value() ? std::get<qint64>(**counted) : 0;
        AuditLogEntry entry;
        entry.timestamp = now;
        entry.operation = QStringLiteral("delete");
        entry.targetPath = QStringLiteral("Switching Yard list (%1 items)").arg(count);
        entry.details = QString::fromStdString(
            Json{{"action", "clearList"}, {"count", count}, {"source", "Switching Yard"}}.dump());
        // The log entry and both deletions share the transaction, so the log doesn't report a
        // clearing that failed halfway.
        if (auto saved = saveAuditLogEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
        auto deleted = deleteAllRows<MediaItems>(session);
        if (!deleted) return tl::make_unexpected(deleted.error());
        if (auto forgotten = deleteAllRows<ProxySeasonCaches>(session); !forgotten)
            return tl::make_unexpected(forgotten.error());
        return static_cast<int>(count);
    });
}

Result<int> clearYardList(LibraryDatabase& database, SwitchingYardState& state, const QDateTime& now) {
    auto cleared = database.run([&now](DbSession& session) { return clearYardList(session, now); });
    if (!cleared) return tl::make_unexpected(cleared.error().message);
    // Reached only after the rows are gone; a failed clearing keeps the user's selection.
    state.setSelectedIds({});
    return *cleared;
}

DbResult<std::optional<MediaItem>> findItemByPathLoosely(DbSession& session, const QString& path) {
    const QString wanted = absoluteFormOf(path);
    std::optional<qint64> found;
    auto scanned =
        session.query("SELECT id, original_path FROM media_items ORDER BY id", {}, [&](const ResultRow& row) {
            // Paths are compared here and not in SQL, since both sides need absoluteFormOf().
            // Returning false ends the scan at the first match, so the lowest id wins when several
            // rows name the same file.
            if (absoluteFormOf(row.text(1)) == wanted) found = row.integer(0);
            return !found.has_value();
        });
    if (!scanned) return tl::make_unexpected(scanned.error());
    if (!found) return std::optional<MediaItem>{};
    // The scan fetched just the id and path, so the full row is read by its id.
    return selectById<MediaItems>(session, *found);
}

DbResult<LocalNamingOptions> localNamingOptions(DbSession& session, const SettingsStore& settings,
                                                LibraryFileKind kind) {
    LocalNamingOptions options;
    options.photoAppendDimensions = local_naming_settings::photoAppendDimensions(settings);
    options.captureDateFormat = local_naming_settings::captureDateFormat(settings);
    options.appendText = local_naming_settings::appendText(settings);
    const QString kindName = libraryFileKindName(kind);
    const QStringList ids = local_naming_settings::ruleIds(settings, kindName);
    if (ids.isEmpty()) return options;
    auto profiles = selectWhere<RenameProfiles>(session, "ORDER BY id");
    if (!profiles) return tl::make_unexpected(profiles.error());
    // The outer loop runs over the settings' ids so that the profiles keep the order chosen there,
    // not the table's. Ids "7" and "3" give profile 7 and then 3; an id without a profile is
    // skipped.
    for (const QString& id : ids) {
        for (const RenameProfile& profile : *profiles) {
            if (QString::number(profile.id) == id) options.profiles.push_back(profile);
        }
    }
    return options;
}

Result<FileBasedNamer> fileBasedNamer(LibraryDatabase& database, const SettingsStore& settings,
                                                     LibraryFileKind kind, PixelSizeReader pixelSize) {
    auto local = database.run([&](DbSession& session) { return localNamingOptions(session, settings, kind); });
    if (!local) return tl::make_unexpected(local.error().message);
    FileParameterOptions options;
    options.local = std::move(*local);
    options.pixelSize = std::move(pixelSize);
    // The namer keeps this pointer, so it must not be used after the database is gone. The options
    // are a snapshot: later changes to settings or profiles need a new namer.
    LibraryDatabase* library = &database;
    options.storedFacts = [library](const QString& path) { return readStoredItemFacts(*library, path); };
    return FileBasedNamer([options](const QString& path) { return fileParameterName(path, options); });
}

Result<std::optional<QString>> fileBasedNameOf(LibraryDatabase& database, const SettingsStore& settings,
                                               const QString& path, PixelSizeReader pixelSize) {
    const std::optional<LibraryFileKind> kind = nonVideoMediaKind(path);
    // An empty result means the path is not of a non-video kind, which is different from an error.
    if (!kind) return std::optional<QString>();
    auto namer = fileBasedNamer(database, settings, *kind, std::move(pixelSize));
    if (!namer) return tl::make_unexpected(namer.error());
    return (*namer)(path);
}

Result<int> rederiveFileBasedNames(LibraryDatabase& database, const SettingsStore& settings,
                                   PixelSizeReader pixelSize) {
    // `pixelSize` is copied, not moved, because the factory can be called once for each file kind.
    return rederiveFileBasedNames(
        database, organiseLayoutText(organizeLayoutSettings(settings)),
        [&](LibraryFileKind kind) { return fileBasedNamer(database, settings, kind, pixelSize); });
}

Result<int> rederiveFileBasedNames(LibraryDatabase& database, const QString& organiseKey,
                                   const std::function<Result<FileBasedNamer>(LibraryFileKind kind)>& namerFor) {
    auto read = database.run([](DbSession& session) { return allMediaItems(session); });
    if (!read) return tl::make_unexpected(read.error().message);
    // One namer per kind, made when the first file of that kind turns up, so the settings and
    // profiles are not read again for each row.
    std::map<LibraryFileKind, FileBasedNamer> namers;
    int changed = 0;
    for (const MediaItem& before : *read) {
        // A name the user set is left as it is.
        if (before.customNameApplied) continue;
        if (before.status != YardStatus::Ready && before.status != YardStatus::NoAction) {
            continue;
        }
        const QString path = before.originalPath.isEmpty() ? before.fileName : before.originalPath;
        const std::optional<LibraryFileKind> kind = nonVideoMediaKind(path);
        if (!kind) continue;
        auto namer = namers.find(*kind);
        if (namer == namers.end()) {
            // Without the options no name can be told, and clearing the names would lose them.
            auto made = namerFor(*kind);
            if (!made) return tl::make_unexpected(made.error());
            namer = namers.emplace(*kind, std::move(*made)).first;
        }

        MediaItem item = before;
        const std::optional<QString> name = namer->second ? namer->second(path) : std::nullopt;
        // No name, an empty one or the name the file already has all mean there is nothing to
        // rename: a.jpg with the proposal a.jpg becomes NoAction without a new name.
        if (!name || name->isEmpty() || *name == item.fileName) {
            item.newName = std::nullopt;
            item.status = YardStatus::NoAction;
        } else {
            item.newName = name;
            item.status = YardStatus::Ready;
            // Runs after name and status are filled in, as it works on the item itself; the
            // comparison below then sees the final values.
            markNoActionIfUnchanged(item, organiseKey);
        }
        // Rows that come out as they were are neither written nor counted.
        if (item.newName == before.newName && item.status == before.status) continue;

        // Saved only while the row still holds what was read, so a name the
        // user typed or a look-up wrote in the meantime is kept.
        auto saved = database.run([&item, &before](DbSession& session) -> DbResult<bool> {
            // The check and the save share one transaction, so no other write can slip in between.
            // A row that was deleted or altered since the read gives false: it is skipped without
            // an error.
            return session.transaction([&]() -> DbResult<bool> {
                auto current = selectById<MediaItems>(session, item.id);
                if (!current) return tl::make_unexpected(current.error());
                if (!*current || (*current)->status != before.status || (*current)->newName != before.newName ||
                    (*current)->customNameApplied) {
                    return false;
                }
                auto outcome = saveMediaItem(session, item);
                if (!outcome) return tl::make_unexpected(outcome.error());
                return true;
            });
        });
        // Each row has its own transaction, so a failure here ends the run but the rows saved
        // before it keep their new names.
        if (!saved) return tl::make_unexpected(saved.error().message);
        if (*saved) ++changed;
    }
    return changed;
}

}  // namespace vlx
