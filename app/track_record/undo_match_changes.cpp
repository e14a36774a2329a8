/*
 * Undoes fixes to library rows from what the audit entry kept in its details, in one of two ways
 * chosen by change type. Column changes are restored group by group, so a fix can come back in
 * part; row moves between tables are refused as a whole once anything they made has changed. Both
 * make their writes and the undone mark in one transaction. The undo of a move to a show stands
 * apart: it runs once the file is back, restores one episode row and clears folders the move
 * created, without marking the entry.
 */
#include "app/track_record/undo_match_changes.h"

#include "app/browse/fix_match/fix_record.h"
#include "app/catalog/roots/root_rows.h"
#include "app/core/json.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/track_record/fix_match/move_episode_to_show.h"

#include <QDebug>
#include <QStringList>

namespace vlx {

namespace {

bool isColumnChangeType(const QString& changeType) {
    return changeType == u"fix_match" || changeType == u"match_confirmed";
}

bool isRowMoveType(const QString& changeType) {
    return changeType == u"promote_home_video" || changeType == u"reclassify_movie" ||
           changeType == u"reclassify_episode" || changeType == u"dissolve_show";
}

// Any name not listed falls through to library_episodes without an error, so another table that
// rows are put back into needs its own line here.
const TableDef& tableNamed(const QString& table) {
    if (table == u"library_movies") return LibraryMovies::definition();
    if (table == u"library_media_items") return LibraryMediaItems::definition();
    if (table == u"media_items") return MediaItems::definition();
    return LibraryEpisodes::definition();
}

QString cannotRead(const TrackRecordEntry& entry) {
    return QStringLiteral("%1: this change cannot be undone: its record is unreadable.").arg(entry.newFileName);
}

// Sets the time in memory before the save, and a rollback of the transaction does not reach the
// caller's entry. That is why both callers reset revertedAt when the run fails.
DbResult<void> markUndone(DbSession& session, TrackRecordEntry& entry, const QDateTime& now) {
    entry.revertedAt = now;
    auto saved = saveTrackRecordEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

// Adds up the rows recorded and the rows put back. For groups of 3 and 2 ids with one row changed
// since, total is 5 and restored is 4: the entry is marked undone and the user reads that 4 of 5
// items were put back.
std::optional<QString> undoColumnChanges(LibraryDatabase& database, TrackRecordEntry& entry, const QDateTime& now) {
    const auto groups = parseColumnChanges(entry.details.value_or(QString()));
    if (!groups) return cannotRead(entry);
    int total = 0;
    int restored = 0;
    auto done = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            for (const ColumnChangeGroup& group : *groups) {
                total += static_cast<int>(group.ids.size());
                auto put = restoreColumnGroup(session, group);
                if (!put) return tl::make_unexpected(put.error());
                restored += *put;
            }
            // With no row put back the entry stays active. This is not a failure: the transaction
            // ends normally and the message comes from the check after it.
            if (restored == 0) return {};
            return markUndone(session, entry, now);
        });
    });
    if (!done) {
        entry.revertedAt.reset();
        return QStringLiteral("%1: nothing was changed; try again (%2).").arg(entry.newFileName, done.error().message);
    }
    if (restored == 0)
        return QStringLiteral("%1: nothing was put back — every item was changed again since, so it keeps that change.")
            .arg(entry.newFileName);
    if (restored < total)
        return QStringLiteral(
                   "%1: %2 of %3 items were put back; the others were changed again since and keep that change.")
            .arg(entry.newFileName)
            .arg(restored)
            .arg(total);
    return std::nullopt;
}

// A removed row comes back unless a row with its path is there again.
DbResult<void> putRowBack(DbSession& session, const QString& table, const Json& row) {
    const auto path = row.find("file_path");
    if (path != row.end() && path->is_string()) {
        auto present = session.queryValue("SELECT 1 FROM " + table.toUtf8() + " WHERE file_path = ?",
                                          {QString::fromStdString(path->get<std::string>())});
        if (!present) return tl::make_unexpected(present.error());
        if (present->has_value()) return {};
    }
    auto inserted = insertKeptRow(session, tableNamed(table), row);
    if (!inserted) return tl::make_unexpected(inserted.error());
    return {};
}

// The files of a dissolved show went to the Switching Yard, which may have
// renamed or moved them since: their rows come back only while every file is
// where it was. Other fixes moved rows only, so their files do not matter.
bool filesStillThere(const RowMoves& moves) {
    if (moves.addedTable != u"media_items") return true;
    for (const Json& removed : moves.removed) {
        const auto path = removed.find("file_path");
        if (path != removed.end() && path->is_string() &&
            !fileIdentity(QString::fromStdString(path->get<std::string>())))
            return false;
    }
    return true;
}

// Checks the files and each added row first, then deletes the added rows, then puts the removed
// ones back. changedSince carries a refusal out of the transaction, because an error returned
// there would be reported as a failed write.
std::optional<QString> undoRowMoves(LibraryDatabase& database, TrackRecordEntry& entry, const QDateTime& now) {
    const auto moves = parseRowMoves(entry.details.value_or(QString()));
    if (!moves) return cannotRead(entry);
    bool changedSince = !filesStillThere(*moves);
    auto done = database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (changedSince) return {};
            // This loop must finish before the first delete: it leaves by returning success, which
            // does not roll back, so a mismatch found after a delete would keep a half-done undo.
            for (const Json& added : moves->added) {
                auto same = rowStillAsWritten(session, moves->addedTable, added);
                if (!same) return tl::make_unexpected(same.error());
                if (!*same) {
                    changedSince = true;
                    return {};
                }
            }
            // The added rows go first. Should both tables be the same one, an added row still
            // holding a path would make putRowBack take the removed row for already present and
            // skip it.
            for (const Json& added : moves->added) {
                auto deleted =
                    session.write("DELETE FROM " + moves->addedTable.toUtf8() + " WHERE id = ?",
                                  {added["id"].get<qint64>()}, {{moves->addedTable, TableChangeKind::Delete}});
                if (!deleted) return tl::make_unexpected(deleted.error());
            }
            for (const Json& removed : moves->removed) {
                if (auto put = putRowBack(session, moves->removedTable, removed); !put) return put;
            }
            return markUndone(session, entry, now);
        });
    });
    if (!done) {
        entry.revertedAt.reset();
        return QStringLiteral("%1: nothing was changed; try again (%2).").arg(entry.newFileName, done.error().message);
    }
    if (changedSince)
        return QStringLiteral("%1: not undone — what this change made was changed again since, so it stays as it is.")
            .arg(entry.newFileName);
    return std::nullopt;
}

// A row that never took the move's values (the move was recorded at the next
// start, or its row write failed) has nothing to give back.
bool stillAsBefore(LibraryDatabase& database, const ColumnChangeGroup& group) {
    Json withId = group.before;
    // The columns kept from before the move plus the id make a partial row to compare. ids must
    // not be empty; the one caller gives exactly one. A failed read counts as not the same.
    withId["id"] = group.ids.front();
    auto same = database.run(
        [&](DbSession& session) { return rowStillAsWritten(session, QStringLiteral("library_episodes"), withId); });
    return same && *same;
}

}  // namespace

bool isMatchChangeType(const QString& changeType) {
    return isColumnChangeType(changeType) || isRowMoveType(changeType);
}

std::optional<QString> undoMatchChange(LibraryDatabase& database, TrackRecordEntry& entry, const QDateTime& now) {
    if (isColumnChangeType(entry.changeType)) return undoColumnChanges(database, entry, now);
    if (isRowMoveType(entry.changeType)) return undoRowMoves(database, entry, now);
    return QStringLiteral("%1: this kind of change (%2) cannot be undone here.")
        .arg(entry.newFileName, entry.changeType);
}

std::optional<QString> undoMoveToShowRows(LibraryDatabase& database, const TrackRecordEntry& entry) {
    // With exceptions off, missing or malformed details parse to a discarded value. That is not an
    // object, so such an entry is treated like any other move and nothing is reported.
    const Json details = Json::parse(entry.details.value_or(QString()).toStdString(), nullptr, false);
    if (!details.is_object() || !details.contains(kMoveToShowDetailsKey)) return std::nullopt;
    const Json& move = details[kMoveToShowDetailsKey];
    if (!move.is_object() || !move.value("episodeId", Json()).is_number_integer())
        return QStringLiteral("%1 is back, but its show could not be put back: its record is unreadable.")
            .arg(entry.originalFileName);
    ColumnChangeGroup group{QStringLiteral("library_episodes"),
                            move.value("wrote", Json()),
                            move.value("before", Json()),
                            {move["episodeId"].get<qint64>()}};
    std::optional<QString> note;
    // The row is restored only when wrote is a non-empty object with as many columns as before.
    // Otherwise it is left alone without a note, and the folders are still handled.
    if (group.wrote.is_object() && !group.wrote.empty() && group.wrote.size() == group.before.size()) {
        auto put = database.run([&](DbSession& session) { return restoreColumnGroup(session, group); });
        if (!put) {
            note = QStringLiteral("%1 is back, but its show could not be put back: %2")
                       .arg(entry.originalFileName, put.error().message);
        } else if (*put == 0 && !stillAsBefore(database, group)) {
            note = QStringLiteral("%1 is back; its show was changed again since the move, so it keeps that.")
                       .arg(entry.originalFileName);
        }
    }
    const Json folders = move.value("createdFolders", Json::array());
    if (folders.is_array()) {
        // The list is walked from its end, so a folder recorded after its parent goes first: with
        // a show folder and then its season folder, the season folder goes and may leave the show
        // folder empty in turn. An absent folder does not stop the walk; the first one that stays
        // does.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
            if (!it->is_string()) continue;
            const EmptyFolderRemovalResult removed = removeEmptyFolder(QString::fromStdString(it->get<std::string>()));
            if (removed.outcome != EmptyFolderOutcome::Removed && removed.outcome != EmptyFolderOutcome::Absent) break;
        }
    }
    return note;
}

}  // namespace vlx
