/*
 * Builds Home media items for files and turns episode and film rows of the library into such
 * items. The moves share one order inside a transaction: read the rows whole, write the Home item
 * unless one already holds the path, keep the old rows as JSON snapshots, and delete them last.
 * moveRootRowsToHome picks the rows under a folder and hands them to moveRowsToHomeMedia, while
 * replaceLibraryRowsWithHomeItem starts from a finished item and looks for rows at its path. Dates
 * that need the file's contents come through two hooks that other areas fill.
 */
#include "app/catalog/scan/home_media_rows.h"

#include "app/catalog/names/filename_date.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/file_name_split.h"
#include "app/core/json.h"
#include "app/core/json_text.h"
#include "app/db/db_session.h"
#include "app/db/queries/folder_scope.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/db/row_writes.h"
#include "app/db/tables/duplicate_scan_home_move_snapshots.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QRegularExpression>

#include <cmath>

namespace vlx {
namespace {

// Whether a Home media item already stands for the file. Saving a new item
// for it would replace that row (the path is unique) and lose what the user
// gave it: title, album, tags, rating.
DbResult<bool> homeItemExists(DbSession& session, const QString& path) {
    auto found = session.queryValue("SELECT COUNT(*) FROM library_media_items WHERE file_path = ?", {path});
    if (!found) return tl::make_unexpected(found.error());
    // A result without a value, or with one that is not an integer, counts as no item.
    return *found && std::holds_alternative<qint64>(**found) && std::get<qint64>(**found) > 0;
}

Json jsonOfValue(const SqlValue& value) {
    if (const auto* integer = std::get_if<qint64>(&value)) return *integer;
    // JSON has no way to write infinity or NaN, so such a number is kept as null.
    if (const auto* real = std::get_if<double>(&value)) return std::isfinite(*real) ? Json(*real) : Json();
    if (const auto* text = std::get_if<QString>(&value)) return text->toStdString();
    return nullptr;
}

struct MovedRow {
    qint64 id = 0;
    Json row;
};

QString folderNameOf(const QString& path) {
    const qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
    // A path with no "/" or only a leading one has no folder to name: "/a.mp4" gives an empty
    // text, "/media/Trip/a.mp4" gives "Trip".
    return cut <= 0 ? QString() : lastSegmentOfPath(path.left(cut));
}

}  // namespace

QString prettyFileStem(const QString& fileName) {
    static const QRegularExpression runs(QStringLiteral("[._]+"));
    const QString stem = fileStemOf(fileName);
    // Works on a copy, because replace() changes the text in place and the untouched stem is still
    // needed as the fallback. The stem "my_trip..day_1" becomes "my trip day 1"; "___" would end
    // up empty and stays as it is.
    const QString pretty = QString(stem).replace(runs, QStringLiteral(" ")).trimmed();
    return pretty.isEmpty() ? stem : pretty;
}

QString homeMediaTypeFor(const QString& path) {
    if (isLibraryVideoFile(path)) return QStringLiteral("HomeVideo");
    // nonVideoMediaKind yields nothing only for files the line above has already answered, so the
    // fallback is never the deciding value.
    switch (nonVideoMediaKind(path).value_or(LibraryFileKind::other)) {
        case LibraryFileKind::photo:
            return QStringLiteral("Image");
        case LibraryFileKind::audio:
            return QStringLiteral("Music");
        case LibraryFileKind::other:
            break;
    }
    return QStringLiteral("Other");
}

LibraryMediaItem buildHomeMediaItem(const HomeMediaFile& file, const std::optional<QString>& note,
                                    const QDateTime& now) {
    LibraryMediaItem item;
    item.filePath = file.canonicalPath;
    item.displayPath = file.displayPath;
    item.fileName = lastSegmentOfPath(file.displayPath);
    item.extension = fileExtension(file.displayPath).toLower();
    // The type is taken from the canonical path, while the name, extension and album come from the
    // path shown to the user.
    item.mediaType = homeMediaTypeFor(file.canonicalPath);
    item.fileSize = file.size;
    item.addedAt = now;
    if (const QString album = folderNameOf(file.displayPath); !album.isEmpty()) item.album = album;
    // The date is used for images and videos only; for the other types a date in `file` is
    // dropped. Title and note are set for videos alone.
    if (item.mediaType == QLatin1String("Image")) item.dateTaken = file.date;
    if (item.mediaType == QLatin1String("HomeVideo")) {
        item.title = prettyFileStem(item.fileName);
        item.description = note;
        item.dateTaken = file.date;
    }
    return item;
}

AreaHook<PhotoExifDate>& photoExifDateHook() {
    // One hook for the whole program, made on first use, so the area that fills it and the code
    // that calls it meet at the same object.
    static AreaHook<PhotoExifDate> hook;
    return hook;
}

AreaHook<VideoTagDate>& videoTagDateHook() {
    static AreaHook<VideoTagDate> hook;
    return hook;
}

std::optional<QDateTime> homeMediaTakenDate(const QString& path, const QString& mediaType,
                                            const std::optional<QDateTime>& modified) {
    if (mediaType == QLatin1String("Image")) {
        if (const auto embedded = photoExifDateHook()(path)) return embedded;
    } else if (mediaType != QLatin1String("HomeVideo")) {
        // Music and other files end here with no date at all, not even `modified`, and neither
        // hook is asked.
        return std::nullopt;
    }
    // The place of this step sets the order: a photo has already tried its embedded date, while a
    // video asks its hook only when the path gives no date.
    if (const auto named = takenDateFromPath(path)) return named;
    if (mediaType == QLatin1String("HomeVideo")) {
        if (const auto recorded = videoTagDateHook()(path)) return recorded;
    }
    return modified;
}

DbResult<int> moveRowsToHomeMedia(DbSession& session, LibraryRowKind kind, const std::vector<qint64>& ids,
                                  const std::optional<QString>& note, const QDateTime& now, HomeItemAddedAt addedAt) {
    // With nothing to move, no transaction is opened.
    if (ids.empty()) return 0;
    const TableDef& table = libraryTableOf(kind);
    return session.transaction([&]() -> DbResult<int> {
        std::vector<MovedRow> rows;
        // The rows are collected before anything is written, so the changes below do not run
        // inside the read. An id that no longer has a row is simply not moved or counted.
        auto read = queryRowsWithIds(session, table.sqlName(), ids, [&](const ResultRow& row) {
            MovedRow moved;
            moved.row = Json::object();
            for (int column = 0; column < row.columnCount(); ++column) {
                // Every column goes in under its own name, so the snapshot holds the whole row and
                // not just the fields used below.
                moved.row[row.columnName(column).toStdString()] = jsonOfValue(row.value(column));
            }
            moved.id = row.integer(row.columnIndex(QStringLiteral("id")));
            rows.push_back(std::move(moved));
            return true;
        });
        if (!read) return tl::make_unexpected(read.error());
        std::vector<HomeMoveSnapshot> snapshots;
        std::vector<qint64> movedIds;
        for (const MovedRow& moved : rows) {
            const QString path = jsonTextMember(moved.row, "file_path").value_or(QString());
            snapshots.push_back({libraryRowKindName(kind), path, QString::fromStdString(moved.row.dump()), now});
            const QString display = jsonTextMember(moved.row, "display_path").value_or(QString());
            HomeMediaFile file{path, display.isEmpty() ? path : display, std::nullopt, std::nullopt};
            // A size that was null in the row stays unset instead of becoming 0.
            if (const auto size = moved.row.find("file_size"); size != moved.row.end() && size->is_number_integer()) {
                file.size = size->get<qint64>();
            }
            file.date = takenDateFromPath(path);
            auto exists = homeItemExists(session, path);
            if (!exists) return tl::make_unexpected(exists.error());
            // An existing Home item is left as it is, but the library row is still snapshotted and
            // deleted: its id is added outside this block.
            if (!*exists) {
                LibraryMediaItem item = buildHomeMediaItem(file, note, now);
                // A library row becomes a home video whatever its extension says.
                // buildHomeMediaItem goes by the extension and would call an ".iso" file "Other",
                // without title, note or date, so these are all set again here.
                item.mediaType = QStringLiteral("HomeVideo");
                item.title = prettyFileStem(item.fileName);
                item.description = note;
                item.dateTaken = file.date;
                item.resolution = jsonTextMember(moved.row, "resolution");
                if (const auto added = moved.row.find("added_at");
                    addedAt == HomeItemAddedAt::rowsOwn && added != moved.row.end() && added->is_number_integer()) {
                    // Otherwise the item keeps `now`, which buildHomeMediaItem has already set.
                    item.addedAt = dateTimeFromStored(added->get<qint64>());
                }
                auto saved = saveLibraryMediaItem(session, item);
                if (!saved) return tl::make_unexpected(saved.error());
            }
            movedIds.push_back(moved.id);
        }
        // Must succeed before the delete, as the snapshots are what is left of the rows
        // afterwards.
        if (auto kept = insertHomeMoveSnapshots(session, snapshots); !kept) return tl::make_unexpected(kept.error());
        auto deleted = deleteRowsByIds(session, table, movedIds);
        if (!deleted) return tl::make_unexpected(deleted.error());
        return *deleted;
    });
}

DbResult<int> replaceLibraryRowsWithHomeItem(DbSession& session, LibraryMediaItem item, bool recordSnapshots,
                                             const QDateTime& now) {
    return session.transaction([&]() -> DbResult<int> {
        std::vector<HomeMoveSnapshot> snapshots;
        std::vector<std::pair<LibraryRowKind, qint64>> rows;
        for (const LibraryRowKind kind : {LibraryRowKind::episode, LibraryRowKind::movie}) {
            // The NULL test is needed because in SQL a comparison with NULL is not true; without
            // it, rows with no match source would be passed over like manual matches.
            auto read = session.query("SELECT * FROM " + libraryTableOf(kind).sqlName().toUtf8() +
                                          " WHERE file_path = ? AND (match_source IS NULL OR match_source != 'user')",
                                      {item.filePath}, [&](const ResultRow& row) {
                                          Json json = Json::object();
                                          for (int column = 0; column < row.columnCount(); ++column) {
                                              json[row.columnName(column).toStdString()] =
                                                  jsonOfValue(row.value(column));
                                          }
                                          // Collected in any case, but written further down only
                                          // when `recordSnapshots` is set.
                                          snapshots.push_back({libraryRowKindName(kind), item.filePath,
                                                               QString::fromStdString(json.dump()), now});
                                          rows.push_back({kind, row.integer(row.columnIndex(QStringLiteral("id")))});
                                          return true;
                                      });
            if (!read) return tl::make_unexpected(read.error());
        }
        // An item with an id is written without asking, since its own row would count as existing
        // and its changes would be left out. An item without one is written only when the path is
        // still free.
        auto exists = item.id > 0 ? DbResult<bool>(false) : homeItemExists(session, item.filePath);
        if (!exists) return tl::make_unexpected(exists.error());
        if (!*exists) {
            if (auto saved = saveLibraryMediaItem(session, item); !saved) return tl::make_unexpected(saved.error());
        }
        if (recordSnapshots) {
            if (auto kept = insertHomeMoveSnapshots(session, snapshots); !kept) {
                return tl::make_unexpected(kept.error());
            }
        }
        int deleted = 0;
        // The kind travels with each id because the ids belong to two different tables.
        for (const auto& [kind, id] : rows) {
            auto count = deleteRowsByIds(session, libraryTableOf(kind), {id});
            if (!count) return tl::make_unexpected(count.error());
            deleted += *count;
        }
        return deleted;
    });
}

DbResult<std::pair<int, int>> moveRootRowsToHome(DbSession& session, const QString& rootPath, const QDateTime& now) {
    // The folder is brought into the key form that the stored paths have, so that the two can be
    // compared.
    const SqlCondition under = underFolder("file_path", canonicalLibraryPath(rootPath), PathStyle::Posix);
    return session.transaction([&]() -> DbResult<std::pair<int, int>> {
        std::pair<int, int> moved{0, 0};
        for (const LibraryRowKind kind : {LibraryRowKind::episode, LibraryRowKind::movie}) {
            std::vector<qint64> ids;
            auto found = session.query("SELECT id FROM " + libraryTableOf(kind).sqlName().toUtf8() + " WHERE " +
                                           under.sql + " AND (match_source IS NULL OR match_source != 'user')",
                                       under.params, [&](const ResultRow& row) {
                                           ids.push_back(row.integer(0));
                                           return true;
                                       });
            if (!found) return tl::make_unexpected(found.error());
            // This opens a transaction within the current one. An empty list comes back as 0, so a
            // folder holding only films needs no special case.
            auto count = moveRowsToHomeMedia(session, kind, ids, kInHomeMediaFolderNote, now);
            if (!count) return tl::make_unexpected(count.error());
            (kind == LibraryRowKind::episode ? moved.first : moved.second) = *count;
        }
        // A folder without rows to move leaves no audit entry.
        if (moved.first == 0 && moved.second == 0) return moved;
        AuditLogEntry entry;
        entry.timestamp = now;
        entry.operation = QStringLiteral("move_root_to_home");
        entry.targetPath = rootPath;
        entry.details = QString::fromStdString(
            Json{{"episodes", moved.first}, {"movies", moved.second}, {"matchesKept", true}}.dump());
        auto saved = saveAuditLogEntry(session, entry);
        if (!saved) return tl::make_unexpected(saved.error());
        return moved;
    });
}

}  // namespace vlx
