/*
 * Writes the history of chosen names and removes those a rematch has orphaned.
 * dropChosenNamesOfOldMatch picks the rows that carry an old id, asks isChosenNameStillUsed about
 * each, deletes the unused ones and then records each deletion twice, in the Track Record and in
 * the audit log. No function here opens, commits or rolls back a transaction; a failed step
 * returns its error at once and leaves undoing the earlier writes to the caller.
 */
#include "app/identify/chosen_names/chosen_name_journal.h"

#include "app/core/json_values.h"
#include "app/db/db_session.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

using OrderedJson = nlohmann::ordered_json;

// An absent state becomes JSON null rather than a missing key, so "before" and "after" are present
// in every entry. The ordered JSON type keeps keys in the order they are assigned.
OrderedJson stateJson(const std::optional<ChosenNameState>& state) {
    if (!state) return nullptr;
    OrderedJson object = OrderedJson::object();
    object["name"] = state->name.toStdString();
    object["origin"] = state->origin.toStdString();
    return object;
}

QString holdingFolder(const QString& path) {
    // Takes the last separator of either style, so paths with mixed slashes work too.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    // A separator at position 0 is kept as the root: "/films/a.mkv" gives "/films", "/a.mkv" gives
    // "/", and a bare "a.mkv" gives an empty string.
    return cut < 0 ? QString() : path.left(cut == 0 ? 1 : cut);
}

DbResult<void> recordDropAudit(DbSession& session, const TitleOverrideRow& row, const QString& path,
                               const QDateTime& now) {
    OrderedJson details = OrderedJson::object();
    details["kind"] = row.kind.toStdString();
    details["tvdbId"] = jsonOrNull(row.tvdbId);
    details["tmdbId"] = jsonOrNull(row.tmdbId);
    details["name"] = row.name.toStdString();
    details["why"] = "the show or film was matched to something else";
    AuditLogEntry entry;
    entry.timestamp = now;
    entry.operation = QStringLiteral("title_override_dropped");
    entry.targetPath = path;
    entry.details = QString::fromStdString(details.dump());
    auto saved = saveAuditLogEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    return {};
}

}  // namespace

std::optional<qint64> positiveId(std::optional<qint64> id) {
    if (id && *id > 0) return id;
    return std::nullopt;
}

QString chosenNameChangeDetails(const ChosenNameRecord& change) {
    OrderedJson details = OrderedJson::object();
    details["schemaVersion"] = 1;
    details["kind"] = change.kind.toStdString();
    // Ids of 0 or less are written as null, so a reader of the entry meets either a usable id or
    // none.
    details["tvdbId"] = jsonOrNull(positiveId(change.tvdbId));
    details["tmdbId"] = jsonOrNull(positiveId(change.tmdbId));
    details["serviceName"] = change.serviceName.toStdString();
    details["before"] = stateJson(change.before);
    details["after"] = stateJson(change.after);
    details["reason"] = change.reason.toStdString();
    return QString::fromStdString(details.dump());
}

DbResult<qint64> recordChosenNameChange(DbSession& session, const ChosenNameRequest& request,
                                        const ChosenNameRecord& change, const QString& newName,
                                        const QString& previousName, const QDateTime& now) {
    // A request without a path is still recorded, with empty paths and an empty folder.
    const QString path = request.path.value_or(QString());
    TrackRecordEntry entry;
    entry.id = 0;
    entry.sourcePath = path;
    entry.targetPath = path;
    entry.originalFileName = previousName;
    entry.newFileName = newName;
    entry.sourceDirectory = request.kind == u"show" ? path : holdingFolder(path);
    entry.changedAt = now;
    entry.source = QStringLiteral("Corvanta");
    entry.changeType = QStringLiteral("title_override");
    entry.details = chosenNameChangeDetails(change);
    auto saved = saveTrackRecordEntry(session, entry);
    if (!saved) return tl::make_unexpected(saved.error());
    // The id was set to 0 above and is read only after the save, which has to fill it in.
    return entry.id;
}

// One matching id is enough, since the conditions are joined with OR: for a film with TheTVDB id 5
// and TMDB id 9, a library row that has only TMDB id 9 still counts as use. Conditions and params
// grow in step, so each placeholder meets its own value.
DbResult<bool> isChosenNameStillUsed(DbSession& session, const QString& kind, std::optional<qint64> tvdbId,
                                     std::optional<qint64> tmdbId) {
    const bool show = kind == u"show";
    QByteArrayList conditions;
    SqlParams params;
    if (positiveId(tvdbId)) {
        conditions << (show ? QByteArrayLiteral("series_tvdb_id = ?") : QByteArrayLiteral("tvdb_id = ?"));
        params.push_back(*tvdbId);
    }
    if (positiveId(tmdbId)) {
        conditions << (show ? QByteArrayLiteral("series_tmdb_id = ?") : QByteArrayLiteral("tmdb_id = ?"));
        params.push_back(*tmdbId);
    }
    if (conditions.isEmpty()) return false;
    // Only fixed table and column names are joined into the text; the ids travel as bound
    // parameters. LIMIT 1 suffices because just the existence of a row matters.
    const QByteArray sql = QByteArrayLiteral("SELECT 1 AS x FROM ") +
                           (show ? QByteArrayLiteral("library_episodes") : QByteArrayLiteral("library_movies")) +
                           " WHERE (" + conditions.join(" OR ") + ") LIMIT 1";
    auto found = session.queryValue(sql, params);
    if (!found) return tl::make_unexpected(found.error());
    return found->has_value();
}

DbResult<QStringList> dropChosenNamesOfOldMatch(DbSession& session, const QString& kind, const QString& path,
                                                const std::set<qint64>& oldTmdbIds, const std::set<qint64>& oldTvdbIds,
                                                const QDateTime& now) {
    QStringList dropped;
    if (oldTmdbIds.empty() && oldTvdbIds.empty()) return dropped;
    auto rows = allTitleOverrides(session);
    if (!rows) return tl::make_unexpected(rows.error());
    for (const TitleOverrideRow& row : *rows) {
        if (row.kind != kind) continue;
        const bool oldMatch =
            (row.tvdbId && oldTvdbIds.count(*row.tvdbId)) || (row.tmdbId && oldTmdbIds.count(*row.tmdbId));
        if (!oldMatch) continue;
        // The library rows must already carry the new match when this runs; before that, the old
        // ids would still be found and the name would stay.
        auto used = isChosenNameStillUsed(session, kind, row.tvdbId, row.tmdbId);
        if (!used) return tl::make_unexpected(used.error());
        if (*used) continue;
        auto deleted = session.write("DELETE FROM title_overrides WHERE id = ?", {row.id},
                                     {{QStringLiteral("title_overrides"), TableChangeKind::Delete}});
        if (!deleted) return tl::make_unexpected(deleted.error());
        ChosenNameRecord change;
        change.kind = row.kind;
        change.tvdbId = row.tvdbId;
        change.tmdbId = row.tmdbId;
        // A missing or blank service name falls back to the chosen name itself, so the entry never
        // shows an empty new name on that account.
        change.serviceName = row.serviceName.value_or(QString()).trimmed().isEmpty() ? row.name : *row.serviceName;
        // `after` stays unset, which the details text shows as null: the item has no chosen name
        // any more.
        change.before = ChosenNameState{row.name, row.origin};
        change.reason = QStringLiteral("rematch");
        ChosenNameRequest request;
        request.kind = row.kind;
        request.serviceName = change.serviceName;
        request.tvdbId = row.tvdbId;
        request.tmdbId = row.tmdbId;
        request.path = path;
        // The direction is from the chosen name back to the service's name, hence row.name in the
        // place of the previous name.
        auto entry = recordChosenNameChange(session, request, change, change.serviceName, row.name, now);
        if (!entry) return tl::make_unexpected(entry.error());
        if (auto audited = recordDropAudit(session, row, path, now); !audited)
            return tl::make_unexpected(audited.error());
        dropped << row.name;
    }
    return dropped;
}

}  // namespace vlx
