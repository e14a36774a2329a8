/*
 * Turns a match change on a media server into a JSON text for the Track Record and reads that text
 * back. A change is built from an issue, written out as the details of an entry and saved to the
 * database. Reading is lenient about optional members but gives nothing when the server type or
 * the item id is absent, since the change could not be tied to an item without them.
 */
#include "app/match_audit/server_match_change.h"

#include "app/core/json_fields.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx::match_audit {

namespace {

// The three members are present even when empty, as null, which `sideOf` reads back as absent. An
// id of 0 would be written as 0 but read back as nothing.
Json sideToJson(const ServerMatchSide& side) {
    Json json = Json::object();
    json["title"] = side.title ? Json(side.title->toStdString()) : Json(nullptr);
    json["tmdbId"] = side.tmdbId ? Json(*side.tmdbId) : Json(nullptr);
    json["tvdbId"] = side.tvdbId ? Json(*side.tvdbId) : Json(nullptr);
    return json;
}

ServerMatchSide sideOf(const Json& document, const char* key) {
    const Json* side = fieldOf(document, key);
    // An absent side and one of the wrong kind both become an empty side, so an incomplete
    // document still yields a change.
    if (!side || !side->is_object()) return {};
    return {nonEmptyTextOf(fieldOf(*side, "title")), nonZeroIntOrNull(fieldOf(*side, "tmdbId")),
            nonZeroIntOrNull(fieldOf(*side, "tvdbId"))};
}

std::optional<QString> textMemberOf(const Json& document, const char* key) {
    return nonEmptyTextOf(fieldOf(document, key));
}

QString shownTitle(const std::optional<QString>& title, const QString& whenBlank) {
    // Trimmed before the test, so a title of spaces counts as blank and "  Heat " is shown as
    // "Heat".
    const QString trimmed = title.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? whenBlank : trimmed;
}

}  // namespace

std::optional<qint64> nonZeroIntOrNull(const Json* value) {
    // Fractions, booleans, objects and null stop here, before the value is read as a number: 603
    // and "603" both give 603, while 603.5 gives nothing.
    if (!value || !(value->is_number_integer() || value->is_string())) return std::nullopt;
    const std::optional<qint64> number = wholeNumberOf(value);
    if (!number || *number == 0) return std::nullopt;
    return number;
}

QString serverMatchChangeToJson(const ServerMatchChange& change) {
    Json json = Json::object();
    json["serverType"] = change.serverType.toStdString();
    json["serverName"] = change.serverName.toStdString();
    json["itemId"] = change.itemId.toStdString();
    json["mediaType"] = change.mediaType.toStdString();
    json["prior"] = sideToJson(change.prior);
    json["applied"] = sideToJson(change.applied);
    return QString::fromStdString(json.dump());
}

std::optional<ServerMatchChange> parseServerMatchChange(const std::optional<QString>& details) {
    if (!details || details->trimmed().isEmpty()) return std::nullopt;
    // The last argument turns exceptions off: malformed text comes back as a discarded value,
    // which the next line tests for.
    const Json document = Json::parse(details->toStdString(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    ServerMatchChange change;
    const auto serverType = textMemberOf(document, "serverType");
    const auto itemId = textMemberOf(document, "itemId");
    // Both are needed to say which item on which kind of server changed, so a document lacking
    // either is dropped whole.
    if (!serverType || !itemId) return std::nullopt;
    change.serverType = *serverType;
    change.itemId = *itemId;
    // Falls back to the server type already read, so this must follow the assignment of
    // `serverType`.
    change.serverName = textMemberOf(document, "serverName").value_or(change.serverType);
    change.mediaType = textMemberOf(document, "mediaType").value_or(QStringLiteral("Movie"));
    change.prior = sideOf(document, "prior");
    change.applied = sideOf(document, "applied");
    return change;
}

TrackRecordEntry serverMatchEntry(const ServerMatchChange& change, const QString& path, const QDateTime& now,
                                  const std::optional<QString>& batchId) {
    TrackRecordEntry entry;
    entry.id = 0;
    // The file stays where it is, so both paths are the same; the old and new names carry the two
    // titles instead.
    entry.sourcePath = path;
    entry.targetPath = path;
    entry.originalFileName = shownTitle(change.prior.title, QStringLiteral("no match"));
    entry.newFileName = shownTitle(change.applied.title, QStringLiteral("a match"));
    entry.sourceDirectory = path.isEmpty() ? QString() : QFileInfo(path).path();
    entry.changedAt = now;
    entry.source = QStringLiteral("Match Checker");
    entry.changeType = QStringLiteral("server_match");
    // Holds the whole change with its ids; the names above are only for display and may be the
    // fallback words.
    entry.details = serverMatchChangeToJson(change);
    entry.batchId = batchId;
    return entry;
}

bool recordServerMatchChange(LibraryDatabase& database, const ServerMatchChange& change, const QString& path,
                             const QDateTime& now, const std::optional<QString>& batchId) {
    TrackRecordEntry entry = serverMatchEntry(change, path, now, batchId);
    const auto saved = saveTrackRecordEntry(database, entry);
    // Saving is the last step and its failure does not undo anything; the caller learns of it only
    // through the returned false.
    if (saved) return true;
    qWarning().noquote() << u"ServerMatchChecker: could not record the rollback entry - " + saved.error().message;
    return false;
}

ServerMatchChange issueFixChange(const ServerMatchIssue& issue, const QString& appliedTitle, const QString& mediaType) {
    ServerMatchChange change;
    change.serverType = issue.serverType;
    change.serverName = issue.serverName;
    change.itemId = issue.serverGuid.value_or(QString());
    change.mediaType = mediaType;
    // Taken from the server fields of the issue, so the caller must pass the issue as it stood
    // before the change. The fix runs pass the one obtained from `priors->before`.
    change.prior = {issue.serverTitle, issue.serverTmdbId, issue.serverTvdbId};
    change.applied = {appliedTitle, issue.localTmdbId, issue.localTvdbId};
    return change;
}

}  // namespace vlx::match_audit
