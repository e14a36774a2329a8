/*
 * Moves one episode's file into another show's folder on the same drive and gives its library row
 * that show's identity. The row is read and the target path checked before anything on disk
 * changes. Then the folders that are missing are made, the file is moved as a journalled step, and
 * the same change object goes to followRename together with a hook that writes the row's new
 * identity. The folders made here are listed before they exist, so that a failed or reverted move
 * can remove exactly those.
 */
#include "app/track_record/fix_match/move_episode_to_show.h"

#include "app/browse/fix_match/fix_record.h"
#include "app/browse/tvshows/show_facts.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_rows.h"
#include "app/core/json.h"
#include "app/core/path_helpers.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/rows_with_ids.h"
#include "app/file_changes/follow/follow_rename.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/rename_records.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_identity.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace vlx {

namespace {

const QString& kEpisodes = kEpisodesTable;

// The nearest folder of `path` (the path itself included) that exists.
QString nearestExisting(QString path) {
    // Climbs until something exists: with only "/tv" on disk, "/tv/B/Season 02/x.mkv" gives "/tv".
    // The root is its own parent, which ends the loop; when nothing exists, the path returned has
    // no identity either.
    while (!path.isEmpty() && !fileIdentity(path)) {
        const QString parent = parentFolderOf(path);
        if (parent == path) break;
        path = parent;
    }
    return path;
}

// The folders a move into `folder` has to make, outermost first.
QStringList missingFolders(const QString& folder) {
    // With only "/tv" on disk, "/tv/B/Season 02" gives "/tv/B", "/tv/B/Season 02". This has to run
    // before the folders are made, since afterwards none would count as missing.
    QStringList missing;
    QString current = folder;
    while (!current.isEmpty() && !fileIdentity(current)) {
        missing.prepend(current);
        const QString parent = parentFolderOf(current);
        if (parent == current) break;
        current = parent;
    }
    return missing;
}

// Goes deepest first, because a folder still holding its subfolder is not empty. It stops at the
// first folder that stays, as those above it then hold something too. An absent folder does not
// stop it, so a list of which only the outer part was made is handled as well.
void removeFoldersLeftEmpty(const QStringList& createdOutermostFirst) {
    for (auto it = createdOutermostFirst.crbegin(); it != createdOutermostFirst.crend(); ++it) {
        const EmptyFolderRemovalResult removed = removeEmptyFolder(*it);
        if (removed.outcome != EmptyFolderOutcome::Removed && removed.outcome != EmptyFolderOutcome::Absent) break;
    }
}

Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) list.push_back(text.toStdString());
    return list;
}

// The identity columns the move writes to the episode row.
Json identityWritten(const MoveToShowTarget& target) {
    // The keys set here also decide which columns are read as the state before. A target with a
    // name but no id leaves the row's old ids and match columns untouched, and one with a single
    // id leaves the other id as it was.
    Json wrote = Json::object();
    wrote["show_name"] = target.showName.toStdString();
    if (target.tvdbId) wrote["series_tvdb_id"] = *target.tvdbId;
    if (target.tmdbId) wrote["series_tmdb_id"] = *target.tmdbId;
    if (target.tvdbId || target.tmdbId) {
        wrote["match_status"] = "Matched";
        wrote["match_source"] = "user";
        wrote["match_confidence"] = 100;
    }
    wrote["is_missing"] = 0;
    return wrote;
}

// Reads the very columns that `wrote` names, so that both objects cover the same set. A row that
// is gone gives an empty object, not an error.
DbResult<Json> identityBefore(DbSession& session, qint64 episodeId, const Json& wrote) {
    QStringList columns;
    for (auto it = wrote.begin(); it != wrote.end(); ++it) columns << QString::fromStdString(it.key());
    auto rows = readRowColumns(session, kEpisodes, columns, {episodeId});
    if (!rows) return tl::make_unexpected(rows.error());
    if (rows->empty()) return Json::object();
    return rows->front().second;
}

QString moveDetails(qint64 episodeId, const Json& before, const Json& wrote, const QStringList& createdFolders) {
    Json inner = Json::object();
    inner["episodeId"] = episodeId;
    inner["before"] = before;
    inner["wrote"] = wrote;
    inner["createdFolders"] = textList(createdFolders);
    Json details = Json::object();
    details[kMoveToShowDetailsKey] = std::move(inner);
    return QString::fromStdString(details.dump());
}

// Why the move cannot happen, checked in the order the user would want to hear it.
std::optional<QString> refusalBeforeMove(const QString& source, const QString& target, const PathAccessGuard* guard) {
    if (guard && guard->isActive() && (!guard->checkPathAccess(source) || !guard->checkPathAccess(target)))
        return QStringLiteral("That location is outside your library folders.");
    // Equal identities catch one file reached by two spellings. This comes before the check for a
    // taken name, which would otherwise report the file itself as the one in the way. The source's
    // identity must be known, or two absent files would compare equal.
    const auto sourceIdentity = fileIdentity(source);
    if (QDir::cleanPath(source) == QDir::cleanPath(target) ||
        (sourceIdentity && fileIdentity(target) == sourceIdentity))
        return QStringLiteral("The file is already in that show.");
    if (fileIdentity(target)) return QStringLiteral("A file with that name already exists in the target show.");
    if (!isSameDevice(source, target))
        return QStringLiteral(
            "The target show is on a different drive. Moving across drives isn't supported yet — pick a show on the "
            "same drive.");
    return std::nullopt;
}

}  // namespace

// Season 2 gives "Season 02", 0 gives "Season 00" and 100 stays "Season 100". Without a season the
// file goes directly into the show's folder.
QString moveToShowTargetPath(const QString& fileName, std::optional<int> season, const QString& showFolder) {
    QString folder = QDir::cleanPath(showFolder);
    if (season) folder += QStringLiteral("/Season %1").arg(*season, 2, 10, QLatin1Char('0'));
    return folder + QLatin1Char('/') + fileName;
}

// The target usually does not exist yet, so the nearest existing folder of each path stands for
// it. When either cannot be identified the answer is false, which refuses the move.
bool isSameDevice(const QString& a, const QString& b) {
    const auto first = fileIdentity(nearestExisting(QDir::cleanPath(a)));
    const auto second = fileIdentity(nearestExisting(QDir::cleanPath(b)));
    return first && second && first->device == second->device;
}

// Every return before followRename sets only the message in the outcome.
MoveToShowOutcome moveEpisodeToShow(LibraryDatabase& database, qint64 episodeId, const MoveToShowTarget& target,
                                    const PathAccessGuard* guard, const Clock& clock) {
    MoveToShowOutcome outcome;
    auto rows = database.run([&](DbSession& session) { return rowsWithIds<LibraryEpisodes>(session, {episodeId}); });
    if (!rows) {
        outcome.message = QStringLiteral("Could not apply the change: ") + rows.error().message;
        return outcome;
    }
    if (rows->empty()) {
        outcome.message = QStringLiteral("Item no longer exists");
        return outcome;
    }
    const LibraryEpisode& row = rows->front();
    if (!fileIdentity(row.filePath)) {
        outcome.message = QStringLiteral("The file is missing on disk — nothing to move.");
        return outcome;
    }
    const QString source = resolveOnDiskCase(row.filePath);
    const QString targetPath = moveToShowTargetPath(lastSegmentOfPath(source), row.season, target.showFolder);
    if (auto refused = refusalBeforeMove(source, targetPath, guard)) {
        outcome.message = *refused;
        return outcome;
    }

    // This first reading goes into the details of the journalled step, which must be complete
    // before the file moves. The hook below reads the row again for the entry.
    const Json wrote = identityWritten(target);
    auto before = database.run([&](DbSession& session) { return identityBefore(session, episodeId, wrote); });
    if (!before) {
        outcome.message = QStringLiteral("Could not apply the change: ") + before.error().message;
        return outcome;
    }
    const QStringList created = missingFolders(parentFolderOf(targetPath));
    if (!created.isEmpty() && !QDir().mkpath(created.back())) {
        // mkpath can fail after making some of the outer folders.
        removeFoldersLeftEmpty(created);
        outcome.message =
            QStringLiteral("Could not move the file: the folder %1 could not be made").arg(created.back());
        return outcome;
    }

    const QString recordDetails = moveDetails(episodeId, *before, wrote, created);
    const QString feature = QString::fromLatin1(kMoveToShowSource);
    JournalledFileOp change(database, FileChangeOrigin{feature, std::nullopt, std::nullopt});
    const auto moved = change.move(source, targetPath, MoveStepFacts{kFileOpMove, recordDetails, std::nullopt}, false);
    if (!moved) {
        removeFoldersLeftEmpty(created);
        outcome.message = moved.error().message;
        return outcome;
    }

    // The entry lands right after the disk step, with the row's identity as
    // it is now, in the same transaction as the row's new path and show. A
    // file in the new show's folder under a row of the old show is filed
    // nowhere: when that fails, the file goes back to where its row says it is.
    TakenRenameRecords records;
    records.putBackWhenUnrecorded = true;
    records.also = [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        auto current = identityBefore(session, episodeId, wrote);
        if (!current) return tl::make_unexpected(current.error());
        // The entry and the row's update use the same fresh reading, so the values kept as
        // "before" are those being replaced.
        entries.front().details = moveDetails(episodeId, *current, wrote, created);
        ColumnChanges identity;
        identity.add(kEpisodes, episodeId, *current, wrote);
        if (auto written = writeColumnChanges(session, identity); !written) return tl::make_unexpected(written.error());
        return {};
    };
    const FollowRenameResult followed =
        followRename(change, database, QStringLiteral("move"), source, feature, targetPath,
                     Json{{"type", "episode"}, {"toShow", target.showName.toStdString()}}, records, clock);
    // A record error does not by itself mean the file stayed: unless it was put back, `moved` is
    // true and the message is set as well. Callers have to look at `moved`, not at whether the
    // message is empty.
    outcome.undoable = followed.trackRecordWritten;
    outcome.moved = !followed.putBack;
    if (outcome.moved) outcome.newPath = targetPath;
    if (followed.recordError) outcome.message = QStringLiteral("Could not apply the change: ") + *followed.recordError;
    // Only after the file has gone back can these folders be empty; otherwise it lies in the
    // deepest one.
    if (followed.putBack) removeFoldersLeftEmpty(created);
    return outcome;
}

}  // namespace vlx
