#pragma once

#include "app/db/table_declaration.h"
#include "app/db/tables/conventions.h"
#include "app/db/tables/generated_record.h"

#include <nlohmann/json_fwd.hpp>

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Findings of the server match audit: a file whose match on a media server
// disagrees with the local match. (`server_type`, `file_path`) identifies a
// finding for the audit; the table does not enforce it.
// clang-format off
#define VLX_SERVER_MATCH_ISSUES_COLUMNS(COL) \
    COL(id,            "id",              Integer,  NotNull,  AutoId,             0,                     NoExtra) \
    COL(filePath,      "file_path",       Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(serverType,    "server_type",     Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(serverName,    "server_name",     Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(serverTitle,   "server_title",    Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(serverSeason,  "server_season",   Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(serverEpisode, "server_episode",  Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(serverTmdbId,  "server_tmdb_id",  Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(serverTvdbId,  "server_tvdb_id",  Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(serverGuid,    "server_guid",     Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(localTitle,    "local_title",     Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(localSeason,   "local_season",    Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(localEpisode,  "local_episode",   Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(localTmdbId,   "local_tmdb_id",   Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(localTvdbId,   "local_tvdb_id",   Integer,  Nullable, NoDefault,          {},                    NoExtra) \
    COL(localFilePath, "local_file_path", Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(issueType,     "issue_type",      Text,     NotNull,  NoDefault,          {},                    NoExtra) \
    COL(suggestedName, "suggested_name",  Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(notes,         "notes",           Text,     Nullable, NoDefault,          {},                    NoExtra) \
    COL(status,        "status",          Text,     NotNull,  DefaultText("open"), QStringLiteral("open"), NoExtra) \
    COL(detectedAt,    "detected_at",     DateTime, Nullable, NoDefault,          {},                    NoExtra)

// The saved result of the last incremental audit; one row in use.
#define VLX_SERVER_AUDIT_CACHES_COLUMNS(COL) \
    COL(id,          "id",           Integer,  NotNull, AutoId,        0,  NoExtra) \
    COL(serverKey,   "server_key",   Text,     NotNull, NoDefault,     {}, NoExtra) \
    COL(serverName,  "server_name",  Text,     NotNull, NoDefault,     {}, NoExtra) \
    COL(serverType,  "server_type",  Text,     NotNull, NoDefault,     {}, NoExtra) \
    COL(resultsJson, "results_json", Text,     NotNull, NoDefault,     {}, NoExtra) \
    COL(scanned,     "scanned",      Integer,  NotNull, DefaultInt(0), 0,  NoExtra) \
    COL(skipped,     "skipped",      Integer,  NotNull, DefaultInt(0), 0,  NoExtra) \
    COL(scannedAt,   "scanned_at",   DateTime, NotNull, NoDefault,     {}, NoExtra)
// clang-format on

struct ServerMatchIssue {
    VLX_ROW_FIELDS(VLX_SERVER_MATCH_ISSUES_COLUMNS)

    // A server identifier to push to, and a local id to push.
    bool isPushable() const;
    // Both titles, normalised, are non-empty and differ.
    bool titlesDiffer() const;
    bool isSafeToPush() const { return isPushable() && !titlesDiffer(); }
};
struct ServerMatchIssuesCompanion {
    VLX_COMPANION_FIELDS(VLX_SERVER_MATCH_ISSUES_COLUMNS)
};
VLX_TABLE_CLASS(ServerMatchIssues, ServerMatchIssue, ServerMatchIssuesCompanion)

struct ServerAuditCache {
    VLX_ROW_FIELDS(VLX_SERVER_AUDIT_CACHES_COLUMNS)
    VLX_GENERATED_RECORD_EQUALITY(ServerAuditCache)
};
struct ServerAuditCachesCompanion {
    VLX_COMPANION_FIELDS(VLX_SERVER_AUDIT_CACHES_COLUMNS)
};
VLX_TABLE_CLASS(ServerAuditCaches, ServerAuditCache, ServerAuditCachesCompanion)
VLX_GENERATED_RECORD_FUNCTIONS(ServerAuditCache)

// A title for comparison: lower case, every run of characters other than
// a-z and 0-9 one space, trimmed, one leading "the ", "a " or "an " removed.
QString normalizedMatchTitle(const std::optional<QString>& title);

// Update of every column by id (Missing when that row is gone), otherwise a
// plain insert with the new id written back.
DbResult<SaveOutcome> saveServerMatchIssue(DbSession& session, ServerMatchIssue& issue);
DbResult<SaveOutcome> saveServerMatchIssue(LibraryDatabase& database, ServerMatchIssue& issue);
DbResult<std::optional<ServerMatchIssue>> serverMatchIssueById(DbSession& session, qint64 id);
// Every finding whose status is "open", in the order the database gives them.
DbResult<std::vector<ServerMatchIssue>> openServerMatchIssues(DbSession& session);
// Sets the status of a stored finding; Missing when it is gone.
DbResult<SaveOutcome> setServerMatchIssueStatus(DbSession& session, qint64 id, const QString& status);
// The number of findings per status.
DbResult<QHash<QString, qint64>> serverMatchIssueCounts(DbSession& session);

// The JSON form of a finding inside an audit result: every column but the id,
// nulls as null, "detectedAt" as a local ISO-8601 text with milliseconds.
nlohmann::ordered_json serverMatchIssueToJson(const ServerMatchIssue& issue);
// The inverse, with id 0: missing texts of the required columns are empty, a
// missing status is "open", an unreadable "detectedAt" is null. A member of
// the wrong kind fails with a sentence.
Result<ServerMatchIssue> serverMatchIssueFromJson(const nlohmann::ordered_json& json);

// The audit result kept in `results_json`.
struct ServerAuditCacheSnapshot {
    std::vector<ServerMatchIssue> issues;
    QMap<QString, QString> machineIds;      // server name to Plex machine identifier
    QMap<QString, QString> serverBaseUrls;  // server name to Jellyfin or Emby base URL
    bool onlineChecksSkipped = false;
    QMap<QString, QString> audited;  // server item key to its last audited signature
};
QString serverAuditSnapshotJson(const ServerAuditCacheSnapshot& snapshot);
// Reads a result; missing "issues" and missing or null maps read as empty.
// Text that is not a JSON object, or a member of the wrong kind, fails.
Result<ServerAuditCacheSnapshot> readServerAuditSnapshot(const QString& json);

// The one audit cache row: the key, name and type the audit writes.
inline constexpr const char* kAuditCacheKey = "__audit__";
// Replaces the cache in one transaction: every row deleted, then one row
// inserted with the result, the counts and `now`; a failure leaves the
// earlier row in place. Yields the new row's id.
DbResult<qint64> saveAuditSnapshot(DbSession& session, const QString& resultsJson, qint64 scanned, qint64 skipped,
                                   const QDateTime& now);
// The first row, when there is one.
DbResult<std::optional<ServerAuditCache>> loadAuditSnapshot(DbSession& session);
// Removes the findings with this file path and server identifier from the
// stored result; writes nothing when none was there. Yields whether it wrote.
DbResult<bool> dropIssueFromAuditSnapshot(DbSession& session, const QString& filePath,
                                          const std::optional<QString>& serverGuid);

}  // namespace vlx
