/*
 * Stores the findings of the server match audit as table rows, and the last audit result as one
 * JSON text in a cache row. A finding moves between row and JSON through serverMatchIssueToJson
 * and serverMatchIssueFromJson, which share the key tables in the middle, so what one writes the
 * other can read. The cached result is built by serverAuditSnapshotJson, stored by
 * saveAuditSnapshot, fetched by loadAuditSnapshot and decoded by readServerAuditSnapshot. The two
 * stores are not linked: changing a finding's status leaves the cached text alone, and
 * dropIssueFromAuditSnapshot edits the cached text without touching the findings table.
 */
#include "app/db/tables/server_match_issues_audit_caches.h"

#include "app/core/json.h"
#include "app/db/library_database.h"
#include "app/db/tables/record_json.h"
#include "app/db/tables/table_helpers.h"

#include <QRegularExpression>

namespace vlx {

using namespace vlx::col;

// The definition is a function-local static, built on the first call and kept until the program
// ends, so callers may hold on to the reference. The four indexes speed up lookups but do not
// reject a second finding for the same file and server type.
const TableDef& ServerMatchIssues::definition() {
    static const TableDef table("server_match_issues", "ServerMatchIssuesCompanion",
                                {VLX_COLUMN_DEFS(VLX_SERVER_MATCH_ISSUES_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {23, "idx_server_match_issues_status", "status"},
                                    {24, "idx_server_match_issues_file_path", "file_path"},
                                    {51, "idx_match_issues_type", "issue_type"},
                                    {60, "idx_server_match_issues_path_type_status", "file_path, server_type, status"},
                                });
    return table;
}
// The column list from the header feeds the definition, the companion and the codec alike. The
// JSON key tables further down are written by hand, so a new column also needs an entry there or
// it is silently left out of the audit result.
VLX_TABLE_AS_COMPANION(ServerMatchIssues, VLX_SERVER_MATCH_ISSUES_COLUMNS)
VLX_TABLE_CODEC(ServerMatchIssues, VLX_SERVER_MATCH_ISSUES_COLUMNS)

const TableDef& ServerAuditCaches::definition() {
    static const TableDef table("server_audit_caches", "ServerAuditCachesCompanion",
                                {VLX_COLUMN_DEFS(VLX_SERVER_AUDIT_CACHES_COLUMNS)}, InsertMode::Plain,
                                {{QStringLiteral("server_key")}});
    return table;
}
VLX_GENERATED_RECORD_CODEC(ServerAuditCaches, ServerAuditCache, VLX_SERVER_AUDIT_CACHES_COLUMNS)

QString normalizedMatchTitle(const std::optional<QString>& title) {
    // Lower-casing has to come first, because the pattern keeps only a-z and would turn capitals
    // into spaces. Trimming comes before the article check, so leading punctuation cannot hide an
    // article: "The Office (US)" becomes "the office us" and then "office us". Accented letters
    // count as separators, and a title written wholly in another script ends up empty.
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    QString text = title.value_or(QString()).toLower().replace(others, QStringLiteral(" ")).trimmed();
    // The space at the end of each article keeps words such as "theory" whole. Returning at the
    // first match removes one article at most, so "the a team" yields "a team", and a title that
    // is just "The" stays "the".
    for (const QLatin1String article : {QLatin1String("the "), QLatin1String("a "), QLatin1String("an ")}) {
        if (text.startsWith(article)) return text.mid(article.size());
    }
    return text;
}

bool ServerMatchIssue::isPushable() const {
    // One local id is enough. The test is for presence, not value, so a stored id of 0 counts as
    // an id.
    return serverGuid && !serverGuid->isEmpty() && (localTmdbId || localTvdbId);
}

bool ServerMatchIssue::titlesDiffer() const {
    // A title that is missing or normalises to nothing gives no evidence of a difference, so the
    // answer is false and isSafeToPush does not hold such a finding back. "The Office" and
    // "Office!" both become "office" and do not differ.
    const QString server = normalizedMatchTitle(serverTitle);
    const QString local = normalizedMatchTitle(localTitle);
    return !server.isEmpty() && !local.isEmpty() && server != local;
}

DbResult<SaveOutcome> saveServerMatchIssue(DbSession& session, ServerMatchIssue& issue) {
    return saveModelRow<ServerMatchIssues>(session, issue);
}

DbResult<SaveOutcome> saveServerMatchIssue(LibraryDatabase& database, ServerMatchIssue& issue) {
    // The lambda resolves to the DbSession overload, so both ways of saving follow the same rule.
    return saveOnWorker(database, issue,
                        [](DbSession& session, ServerMatchIssue& copy) { return saveServerMatchIssue(session, copy); });
}

DbResult<std::optional<ServerMatchIssue>> serverMatchIssueById(DbSession& session, qint64 id) {
    return selectById<ServerMatchIssues>(session, id);
}

DbResult<std::vector<ServerMatchIssue>> openServerMatchIssues(DbSession& session) {
    // The literal must stay equal to the column default and to the fallback in
    // serverMatchIssueFromJson, or findings created without a status would not be listed here.
    return session.select<ServerMatchIssues>("SELECT * FROM server_match_issues WHERE status = 'open'");
}

DbResult<SaveOutcome> setServerMatchIssueStatus(DbSession& session, qint64 id, const QString& status) {
    // The save writes the whole row, not just the status. Reading and writing in one transaction
    // keeps a change made to another column in between from being overwritten with the older
    // value.
    return session.transaction([&]() -> DbResult<SaveOutcome> {
        auto found = serverMatchIssueById(session, id);
        if (!found) return tl::make_unexpected(found.error());
        // A vanished row is a successful result of kind Missing, not an error, so callers have to
        // look at the kind as well.
        if (!*found) return SaveOutcome{id, SaveOutcome::Kind::Missing};
        ServerMatchIssue issue = **found;
        issue.status = status;
        return saveServerMatchIssue(session, issue);
    });
}

DbResult<QHash<QString, qint64>> serverMatchIssueCounts(DbSession& session) {
    QHash<QString, qint64> counts;
    // Grouping gives one row per status, so no insert replaces an earlier count. A status without
    // findings has no entry at all, and reading it with value() gives 0.
    auto done = session.query("SELECT status, COUNT(*) AS cnt FROM server_match_issues GROUP BY status", {},
                              [&](const ResultRow& row) {
                                  counts.insert(row.text(0), row.integer(1));
                                  return true;
                              });
    if (!done) return tl::make_unexpected(done.error());
    return counts;
}

namespace {

using IssueText = std::optional<QString> ServerMatchIssue::*;
using IssueNumber = std::optional<qint64> ServerMatchIssue::*;

// The optional members are split into several small tables so that the writer can place the
// required keys between them and keep the column order. The reader walks the same tables, where
// order does not matter.
constexpr std::pair<const char*, IssueText> kServerTexts[] = {{"serverTitle", &ServerMatchIssue::serverTitle}};
constexpr std::pair<const char*, IssueNumber> kServerNumbers[] = {
    {"serverSeason", &ServerMatchIssue::serverSeason},
    {"serverEpisode", &ServerMatchIssue::serverEpisode},
    {"serverTmdbId", &ServerMatchIssue::serverTmdbId},
    {"serverTvdbId", &ServerMatchIssue::serverTvdbId},
};
constexpr std::pair<const char*, IssueText> kMiddleTexts[] = {{"serverGuid", &ServerMatchIssue::serverGuid},
                                                              {"localTitle", &ServerMatchIssue::localTitle}};
constexpr std::pair<const char*, IssueNumber> kLocalNumbers[] = {
    {"localSeason", &ServerMatchIssue::localSeason},
    {"localEpisode", &ServerMatchIssue::localEpisode},
    {"localTmdbId", &ServerMatchIssue::localTmdbId},
    {"localTvdbId", &ServerMatchIssue::localTvdbId},
};
constexpr std::pair<const char*, IssueText> kLocalPath[] = {{"localFilePath", &ServerMatchIssue::localFilePath}};
constexpr std::pair<const char*, IssueText> kTrailingTexts[] = {{"suggestedName", &ServerMatchIssue::suggestedName},
                                                                {"notes", &ServerMatchIssue::notes}};

// A map of texts; missing or null is empty, anything but an object of texts fails.
Result<QMap<QString, QString>> readTextMap(const Json& json, const char* key) {
    QMap<QString, QString> map;
    const auto found = json.find(key);
    if (found == json.end() || found->is_null()) return map;
    if (!found->is_object()) {
        return tl::make_unexpected(
            QStringLiteral("The audit result's \"%1\" is not an object.").arg(QLatin1String(key)));
    }
    // A null inside the object is not a text and fails, although a null in place of the whole map
    // reads as empty. The first bad value ends the read, and the entries gathered so far are
    // discarded.
    for (const auto& [name, value] : found->items()) {
        if (!value.is_string()) {
            return tl::make_unexpected(
                QStringLiteral("The audit result's \"%1\" holds a value that is not a text.").arg(QLatin1String(key)));
        }
        map.insert(QString::fromStdString(name), QString::fromStdString(value.get<std::string>()));
    }
    return map;
}

Json textMapJson(const QMap<QString, QString>& map) {
    // Starting from an explicit object makes an empty map come out as {} and not as null. QMap
    // iterates in key order, so equal maps give equal text.
    Json object = Json::object();
    for (auto it = map.cbegin(); it != map.cend(); ++it) object[it.key().toStdString()] = it.value().toStdString();
    return object;
}

}  // namespace

nlohmann::ordered_json serverMatchIssueToJson(const ServerMatchIssue& issue) {
    Json json = Json::object();
    json["filePath"] = issue.filePath.toStdString();
    json["serverType"] = issue.serverType.toStdString();
    json["serverName"] = issue.serverName.toStdString();
    // The returned ordered_json keeps insertion order, so moving one of these loops changes the
    // key order of the stored text.
    for (const auto& [key, member] : kServerTexts) json[key] = exportJsonValue(issue.*member);
    for (const auto& [key, member] : kServerNumbers) json[key] = exportJsonValue(issue.*member);
    for (const auto& [key, member] : kMiddleTexts) json[key] = exportJsonValue(issue.*member);
    for (const auto& [key, member] : kLocalNumbers) json[key] = exportJsonValue(issue.*member);
    for (const auto& [key, member] : kLocalPath) json[key] = exportJsonValue(issue.*member);
    json["issueType"] = issue.issueType.toStdString();
    for (const auto& [key, member] : kTrailingTexts) json[key] = exportJsonValue(issue.*member);
    json["status"] = issue.status.toStdString();
    json["detectedAt"] = exportJsonValue(issue.detectedAt);
    return json;
}

Result<ServerMatchIssue> serverMatchIssueFromJson(const nlohmann::ordered_json& json) {
    // The reader remembers a failure, so the fields are read without a check after each one. The
    // single test of failed() must stay after the last read, because until then the finding may be
    // only partly filled.
    ExportReader fields(json, QStringLiteral("server match finding"));
    ServerMatchIssue issue;
    issue.filePath = fields.text("filePath");
    issue.serverType = fields.text("serverType");
    issue.serverName = fields.text("serverName");
    issue.issueType = fields.text("issueType");
    issue.status = fields.text("status", QStringLiteral("open"));
    for (const auto& [key, member] : kServerTexts) issue.*member = fields.textOrNull(key);
    for (const auto& [key, member] : kMiddleTexts) issue.*member = fields.textOrNull(key);
    for (const auto& [key, member] : kLocalPath) issue.*member = fields.textOrNull(key);
    for (const auto& [key, member] : kTrailingTexts) issue.*member = fields.textOrNull(key);
    for (const auto& [key, member] : kServerNumbers) issue.*member = fields.wholeOrNull(key);
    for (const auto& [key, member] : kLocalNumbers) issue.*member = fields.wholeOrNull(key);
    issue.detectedAt = fields.dateOrNull("detectedAt");
    if (fields.failed()) return tl::make_unexpected(fields.error());
    return issue;
}

QString serverAuditSnapshotJson(const ServerAuditCacheSnapshot& snapshot) {
    Json json = Json::object();
    // The array is created even when there are no findings, so the text holds [] and readers find
    // a list.
    json["issues"] = Json::array();
    for (const ServerMatchIssue& issue : snapshot.issues) json["issues"].push_back(serverMatchIssueToJson(issue));
    json["machineIds"] = textMapJson(snapshot.machineIds);
    json["serverBaseUrls"] = textMapJson(snapshot.serverBaseUrls);
    json["onlineChecksSkipped"] = snapshot.onlineChecksSkipped;
    json["audited"] = textMapJson(snapshot.audited);
    return QString::fromStdString(json.dump());
}

Result<ServerAuditCacheSnapshot> readServerAuditSnapshot(const QString& text) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test turns into an ordinary error.
    const Json json = Json::parse(text.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return tl::make_unexpected(QStringLiteral("The audit result is not a JSON object."));
    }
    ServerAuditCacheSnapshot snapshot;
    // A null list is treated like a missing one. A single unreadable finding fails the whole
    // result, so a caller never receives a shortened list.
    if (const auto issues = json.find("issues"); issues != json.end() && !issues->is_null()) {
        if (!issues->is_array())
            return tl::make_unexpected(QStringLiteral("The audit result's \"issues\" is not a list."));
        for (const Json& entry : *issues) {
            auto issue = serverMatchIssueFromJson(entry);
            if (!issue) return tl::make_unexpected(issue.error());
            snapshot.issues.push_back(std::move(*issue));
        }
    }
    // Each pair deduces its key as const char*, which gives the three keys one common type despite
    // their different lengths, as the braced list requires.
    for (const auto& [key, member] : {std::pair{"machineIds", &ServerAuditCacheSnapshot::machineIds},
                                      std::pair{"serverBaseUrls", &ServerAuditCacheSnapshot::serverBaseUrls},
                                      std::pair{"audited", &ServerAuditCacheSnapshot::audited}}) {
        auto map = readTextMap(json, key);
        if (!map) return tl::make_unexpected(map.error());
        snapshot.*member = std::move(*map);
    }
    // Missing or null keeps the default of false. A number such as 1 is not accepted as true.
    if (const auto skipped = json.find("onlineChecksSkipped"); skipped != json.end() && !skipped->is_null()) {
        if (!skipped->is_boolean()) {
            return tl::make_unexpected(
                QStringLiteral("The audit result's \"onlineChecksSkipped\" is not true or false."));
        }
        snapshot.onlineChecksSkipped = skipped->get<bool>();
    }
    return snapshot;
}

DbResult<qint64> saveAuditSnapshot(DbSession& session, const QString& resultsJson, qint64 scanned, qint64 skipped,
                                   const QDateTime& now) {
    // The text is stored without being parsed. Anything that is not a JSON object is noticed only
    // later, by readServerAuditSnapshot or dropIssueFromAuditSnapshot.
    return session.transaction([&]() -> DbResult<qint64> {
        if (auto cleared = deleteAllRows<ServerAuditCaches>(session); !cleared)
            return tl::make_unexpected(cleared.error());
        ServerAuditCachesCompanion companion;
        companion.serverKey = QString::fromLatin1(kAuditCacheKey);
        companion.serverName = QStringLiteral("all");
        companion.serverType = QStringLiteral("audit");
        companion.resultsJson = resultsJson;
        companion.scanned = scanned;
        companion.skipped = skipped;
        companion.scannedAt = now;
        return insertCompanion<ServerAuditCaches>(session, companion);
    });
}

DbResult<std::optional<ServerAuditCache>> loadAuditSnapshot(DbSession& session) {
    auto rows = selectWhere<ServerAuditCaches>(session, "ORDER BY id LIMIT 1");
    if (!rows) return tl::make_unexpected(rows.error());
    // An empty table is a normal answer and has to be handled before front(), which is undefined
    // on an empty vector.
    if (rows->empty()) return std::optional<ServerAuditCache>{};
    return std::optional<ServerAuditCache>(std::move(rows->front()));
}

DbResult<bool> dropIssueFromAuditSnapshot(DbSession& session, const QString& filePath,
                                          const std::optional<QString>& serverGuid) {
    // Loading and updating share one transaction, so a new audit result cannot be saved in between
    // and then be overwritten with the edited older text. The JSON is edited directly instead of
    // going through ServerAuditCacheSnapshot, so members that the struct does not know survive.
    return session.transaction([&]() -> DbResult<bool> {
        auto stored = loadAuditSnapshot(session);
        if (!stored) return tl::make_unexpected(stored.error());
        if (!*stored) return false;
        Json json = Json::parse((*stored)->resultsJson.toStdString(), nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            return dbFailure(DbError::Kind::Failed, QStringLiteral("The audit result is not a JSON object."));
        }
        auto issues = json.find("issues");
        if (issues == json.end() || !issues->is_array()) return false;
        // Guids compare as text: an issue without one, stored absent, null or
        // empty, is the issue with the empty guid.
        const std::string guid = serverGuid.value_or(QString()).toStdString();
        // A guid stored as something other than a text is compared by its JSON form, so a stored
        // number 42 matches the guid "42".
        const auto guidText = [](const Json& issue) -> std::string {
            const auto found = issue.find("serverGuid");
            if (found == issue.end() || found->is_null()) return {};
            return found->is_string() ? found->get<std::string>() : found->dump();
        };
        const std::size_t before = issues->size();
        // The object test must come first, because value() throws on other kinds of JSON. An entry
        // without a file path yields null, which equals no text, and is kept. Duplicates go
        // together: with two matches among three entries, the size drops from 3 to 1 and the
        // remaining entry is written back.
        issues->erase(std::remove_if(issues->begin(), issues->end(),
                                     [&](const Json& issue) {
                                         return issue.is_object() &&
                                                issue.value("filePath", Json()) == filePath.toStdString() &&
                                                guidText(issue) == guid;
                                     }),
                      issues->end());
        if (issues->size() == before) return false;
        // Only the result text is set, as the counts and the scan time still describe the audit
        // that was run.
        ServerAuditCachesCompanion companion;
        companion.resultsJson = QString::fromStdString(json.dump());
        auto updated = updateRows(session, ServerAuditCaches::definition(), ServerAuditCaches::cells(companion),
                                  "server_key = ?", {(*stored)->serverKey});
        if (!updated) return tl::make_unexpected(updated.error());
        return *updated > 0;
    });
}

}  // namespace vlx
