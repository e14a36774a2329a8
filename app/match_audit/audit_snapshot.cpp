/*
 * Keeps the last audit in the database as one JSON document with two counts beside it, and reads
 * it back in two ways. The baseline reader picks single members out of the raw JSON and passes
 * over what does not fit, while the restore reader has the whole document read at once and gives
 * up if that fails. Both fetch the row through the same helper and hand it their own log prefix,
 * so the log tells which of them failed.
 */
#include "app/match_audit/audit_snapshot.h"

#include "app/db/library_database.h"
#include "app/match_audit/match_issue.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx::match_audit {

namespace {

// A failed read and an absent row look the same to the caller; the failure has already been logged
// here, so callers just stop.
std::optional<ServerAuditCache> storedAuditRow(LibraryDatabase& database, const QString& failurePrefix) {
    auto row = database.run([](DbSession& session) { return vlx::loadAuditSnapshot(session); });
    if (!row) {
        qWarning().noquote() << failurePrefix + row.error().message;
        return std::nullopt;
    }
    return *row;
}

// Text comes back without JSON quotes and null as an empty string; anything else keeps its JSON
// spelling, so the number 42 becomes "42".
QString jsonMemberText(const nlohmann::ordered_json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_null()) return {};
    return QString::fromStdString(value.dump());
}

}  // namespace

bool saveAuditSnapshot(LibraryDatabase& database, const ServerAuditCacheSnapshot& snapshot, qint64 auditedCount,
                       qint64 skippedNoPathCount, const QDateTime& now) {
    const QString document = serverAuditSnapshotJson(snapshot);
    // Capturing by reference is sound because the call blocks until the worker has finished with
    // these locals.
    auto saved = database.run([&](DbSession& session) {
        return vlx::saveAuditSnapshot(session, document, auditedCount, skippedNoPathCount, now);
    });
    if (saved) return true;
    qWarning().noquote() << u"MatchChecker: persist audit cache failed: " + saved.error().message;
    return false;
}

AuditBaseline loadAuditSnapshot(LibraryDatabase& database) {
    const QString failure = QStringLiteral("MatchChecker: load audit snapshot failed: ");
    const auto row = storedAuditRow(database, failure);
    if (!row) return {};
    // With exceptions switched off, malformed text yields a discarded value, which the next check
    // catches.
    const auto json = nlohmann::ordered_json::parse(row->resultsJson.toStdString(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        qWarning().noquote() << failure + u"the stored audit result is not a JSON object";
        return {};
    }
    AuditBaseline baseline;
    // A document without this member still gives a baseline, with no fingerprints in it.
    if (const auto audited = json.find("audited"); audited != json.end() && audited->is_object()) {
        for (const auto& [guid, fingerprint] : audited->items())
            baseline.fingerprints.insert(QString::fromStdString(guid), jsonMemberText(fingerprint));
    }
    if (const auto issues = json.find("issues"); issues != json.end() && issues->is_array()) {
        for (const auto& issue : *issues) {
            if (!issue.is_object()) continue;
            const auto guid = issue.find("serverGuid");
            // A null guid is left out because its text would be empty and would enter the set as a
            // guid.
            if (guid != issue.end() && !guid->is_null()) baseline.flaggedGuids.insert(jsonMemberText(*guid));
        }
    }
    return baseline;
}

std::optional<RestoredAudit> readAuditSnapshotForRestore(LibraryDatabase& database) {
    const QString failure = QStringLiteral("MatchChecker: load audit cache failed: ");
    const auto row = storedAuditRow(database, failure);
    if (!row) return std::nullopt;
    auto snapshot = readServerAuditSnapshot(row->resultsJson);
    if (!snapshot) {
        qWarning().noquote() << failure + snapshot.error();
        return std::nullopt;
    }
    // The two counts come from the row's own columns, not from the JSON.
    return RestoredAudit{std::move(*snapshot), row->scanned, row->skipped};
}

}  // namespace vlx::match_audit
