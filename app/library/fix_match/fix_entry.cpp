/*
 * Does the database work around a corrected match: it records the fix in the Track Record and the
 * audit log, and removes chosen names and cached series that the old match leaves unused. The two
 * clean-up functions check the library tables as they stand, so the library rows must already
 * carry their new ids; otherwise the old ids still count as used and nothing is removed. All
 * functions work in the caller's session and start no transaction themselves. Errors are returned
 * to the caller, except in auditFixAfterCommit, which only logs them.
 */
#include "app/library/fix_match/fix_entry.h"

#include "app/db/db_session.h"
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QStringList>

namespace vlx {

namespace {

using Json = nlohmann::ordered_json;

Json idOrNull(const std::optional<qint64>& id) {
    return id ? Json(*id) : Json();
}

// Whether a library row of `kind` still carries one of the name's ids.
DbResult<bool> nameStillUsed(DbSession& session, const QString& kind, const TitleOverrideRow& name) {
    // Every kind other than "show" is looked up among the films. A show's ids are found on its
    // episode rows, in the series columns.
    const bool show = kind == QLatin1String("show");
    const QByteArray table = show ? "library_episodes" : "library_movies";
    const QByteArray tvdbColumn = show ? "series_tvdb_id" : "tvdb_id";
    const QByteArray tmdbColumn = show ? "series_tmdb_id" : "tmdb_id";
    // Table and column names cannot be bound as SQL parameters, so they come from the fixed
    // literals above, and only the id is bound.
    for (const auto& [column, id] : {std::pair{tvdbColumn, name.tvdbId}, std::pair{tmdbColumn, name.tmdbId}}) {
        // A missing id cannot match a row; a name with neither id therefore counts as unused.
        if (!id) continue;
        auto found = session.queryValue("SELECT 1 FROM " + table + " WHERE " + column + " = ? LIMIT 1", {*id});
        if (!found) return tl::make_unexpected(found.error());
        if (found->has_value()) return true;
    }
    return false;
}

}  // namespace

// Source and target are the same path, so the entry records a change in place and not a move.
DbResult<qint64> writeFixEntry(DbSession& session, const FixEntry& fix, const QDateTime& now) {
    TrackRecordEntry entry;
    entry.sourcePath = fix.path;
    entry.targetPath = fix.path;
    entry.originalFileName = fix.originalName;
    entry.newFileName = fix.newName;
    const qsizetype slash = fix.path.lastIndexOf(QLatin1Char('/'));
    // For "/tv/a.mkv" the last slash is at 3 and the directory is "/tv". With the slash at 0, or
    // none at all, the whole path is kept, as cutting there would leave an empty text.
    entry.sourceDirectory = slash > 0 ? fix.path.left(slash) : fix.path;
    entry.changedAt = now;
    entry.source = QStringLiteral("Corvanta");
    entry.changeType = fix.changeType;
    entry.details = fix.details;
    auto saved = saveTrackRecordEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return entry.id;
}

void auditFixAfterCommit(DbSession& session, const QString& operation, const QString& targetPath, const Json& details,
                         const QDateTime& now) {
    AuditLogEntry entry;
    entry.timestamp = now;
    entry.operation = operation;
    // Without a path the field stays unset instead of holding an empty text.
    if (!targetPath.isEmpty()) entry.targetPath = targetPath;
    entry.details = QString::fromStdString(details.dump());
    // The function returns nothing, so a lost audit line cannot turn a finished fix into a
    // failure.
    if (auto saved = saveAuditLogEntry(session, entry); !saved) {
        qWarning().noquote()
            << QStringLiteral("Fix match: audit line %1 not written: %2").arg(operation, saved.error().message);
    }
}

// Returns the names it dropped. A name goes only if it carries one of the old ids and no library
// row of its kind still carries either of its ids.
DbResult<QStringList> dropChosenNamesLeftByFix(DbSession& session, const QString& kind, const QString& path,
                                               const std::set<qint64>& oldTmdbIds, const std::set<qint64>& oldTvdbIds,
                                               const QDateTime& now) {
    QStringList dropped;
    if (oldTmdbIds.empty() && oldTvdbIds.empty()) return dropped;
    auto names = session.select<TitleOverrides>("SELECT * FROM title_overrides WHERE kind = ? ORDER BY id", {kind});
    if (!names) return tl::make_unexpected(names.error());
    std::vector<qint64> ids;
    for (const TitleOverrideRow& name : *names) {
        // One matching id is enough: with old TheTVDB id 100, a name holding 100 and no TMDB id is
        // a candidate.
        const bool oldMatch =
            (name.tvdbId && oldTvdbIds.count(*name.tvdbId)) || (name.tmdbId && oldTmdbIds.count(*name.tmdbId));
        if (!oldMatch) continue;
        auto used = nameStillUsed(session, kind, name);
        if (!used) return tl::make_unexpected(used.error());
        // Other episodes or another copy of the film may still have the old match, and they keep
        // the name.
        if (*used) continue;
        ids.push_back(name.id);
        dropped << name.name;
        AuditLogEntry audit;
        audit.timestamp = now;
        audit.operation = QStringLiteral("title_override_dropped");
        audit.targetPath = path;
        audit.details = QString::fromStdString(Json{{"kind", kind.toStdString()},
                                                    {"tvdbId", idOrNull(name.tvdbId)},
                                                    {"tmdbId", idOrNull(name.tmdbId)},
                                                    {"name", name.name.toStdString()},
                                                    {"why", "the show or film was matched to something else"}}
                                                   .dump());
        // Unlike the audit line after a commit, a failure here stops the clean-up, so no name is
        // deleted without its audit line.
        if (auto saved = saveAuditLogEntry(session, audit); !saved) return tl::make_unexpected(saved.error());
    }
    // Deletion waits until every name has been checked, so an earlier error return leaves all of
    // them in place.
    if (auto deleted = deleteRowsByIds(session, TitleOverrides::definition(), ids); !deleted)
        return tl::make_unexpected(deleted.error());
    return dropped;
}

// Deletes the cached series behind the old ids once no episode row refers to them.
DbResult<void> pruneUnusedCachedSeries(DbSession& session, const std::set<qint64>& oldTvdbIds,
                                       std::optional<qint64> keepId) {
    for (qint64 id : oldTvdbIds) {
        // The series to keep is spared even if no episode carries it yet. An empty keepId equals
        // no id, so it spares nothing.
        if (keepId == id) continue;
        auto used = session.queryValue("SELECT 1 FROM library_episodes WHERE series_tvdb_id = ? LIMIT 1", {id});
        if (!used) return tl::make_unexpected(used.error());
        if (used->has_value()) continue;
        auto deleted = session.write("DELETE FROM cached_series WHERE tvdb_id = ?", {id},
                                     {{QStringLiteral("cached_series"), TableChangeKind::Delete}});
        if (!deleted) return tl::make_unexpected(deleted.error());
    }
    return {};
}

}  // namespace vlx
