/*
 * Gathers the input for the diagnostics bundle: the content to be written and the list of secret
 * values to be removed from it. The audit log arrives from outside as a result, so its error
 * travels on inside the content and spoils only that part. Nothing is scrubbed here; the collected
 * text is still raw until the bundle is built.
 */
#include "app/safety/support/diagnostics_sources.h"

#include "app/core/error_journal.h"
#include "app/core/secure_storage.h"
#include "app/core/ui_stall_watchdog.h"
#include "app/safety/support/support_service.h"

namespace vlx::support {

DiagnosticsContent collectDiagnosticsContent(const DiagnosticsFacts& facts, Result<std::vector<Json>> auditLog) {
    DiagnosticsContent content;
    content.bundleInfo = readBundleInfo(facts.version, facts.buildNumber, facts.osVersion, facts.supportId,
                                        facts.onlineMode, QDateTime::currentDateTime());
    Json errors = Json::array();
    for (const ErrorJournalEntry& entry : readErrorJournal()) {
        Json object{{"ts", entry.ts.toStdString()}, {"source", entry.source.toStdString()}};
        // Code, incident and place are left out when empty; time, source and message are present
        // in each object.
        if (!entry.code.isEmpty()) object["code"] = entry.code.toStdString();
        if (!entry.incident.isEmpty()) object["incident"] = entry.incident.toStdString();
        object["message"] = entry.message.toStdString();
        if (!entry.where.isEmpty()) object["where"] = entry.where.toStdString();
        errors.push_back(std::move(object));
    }
    content.recentErrors = std::move(errors);
    content.apiLatency = facts.apiLatency;
    content.auditLog = std::move(auditLog);
    // No stall log path counts as no stalls, not as a failed read, so the member comes out empty.
    content.uiStalls = facts.stallLogPath.isEmpty() ? std::vector<Json>{} : readStallLog(facts.stallLogPath);
    return content;
}

QStringList knownSecretValues(const SettingsStore& settings, VlxSecureStorage* secrets) {
    QStringList values = secretSettingsValues(settings);
    if (secrets) {
        // Without a store, or when reading it fails, the list still holds the secrets from the
        // settings.
        if (const auto stored = secrets->readAllSecrets(); stored) {
            for (auto entry = stored->cbegin(); entry != stored->cend(); ++entry) {
                // Listed as a secret, the support id would be redacted from the bundle's own
                // support_uuid field.
                if (entry.key() == QLatin1String(kSupportAnonIdKey)) continue;
                if (!entry.value().trimmed().isEmpty()) values.append(entry.value().trimmed());
            }
        }
    }
    return values;
}

Result<std::vector<Json>> auditLines(const Result<Json, QString>& answer) {
    if (!answer) return tl::make_unexpected(answer.error());
    // A valid answer of another kind, such as an object, is an error here, so the bundle shows the
    // audit log as unavailable.
    if (!answer->is_array()) return tl::make_unexpected(QStringLiteral("the audit log answer is not a list"));
    return std::vector<Json>(answer->begin(), answer->end());
}

}  // namespace vlx::support
