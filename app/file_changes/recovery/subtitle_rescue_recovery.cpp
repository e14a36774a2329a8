/*
 * Builds the Track Record entry of a rescued subtitle track and, at start-up, writes that entry
 * for a rescue whose step was left open. Recovery goes through the same builder as a caller with
 * its own details would, adding only a "recovered" mark, and closes the step together with the
 * entry.
 */
#include "app/file_changes/recovery/subtitle_rescue_recovery.h"

#include "app/core/file_io.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QFileInfo>

namespace vlx {

TrackRecordEntry subtitleRescueEntry(const QString& source, const QString& saved, const QDateTime& changedAt,
                                     const nlohmann::ordered_json& extraDetails) {
    TrackRecordEntry entry;
    entry.sourcePath = source;
    entry.targetPath = saved;
    entry.originalFileName = QFileInfo(source).fileName();
    entry.newFileName = QFileInfo(saved).fileName();
    entry.sourceDirectory = QFileInfo(saved).absolutePath();
    entry.changedAt = changedAt;
    entry.source = QStringLiteral("Duplicates");
    entry.changeType = QStringLiteral("subtitle_rescue");
    nlohmann::ordered_json details{{"schemaVersion", 1}};
    // Extra fields are set by key, so one named like an existing field replaces its value.
    for (auto field = extraDetails.begin(); field != extraDetails.end(); ++field) details[field.key()] = field.value();
    // When the saved file cannot be read, the entry is still made, without resultSha256.
    if (const auto bytes = readWholeFile(saved)) {
        details["resultSha256"] = QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex().toStdString();
    }
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

std::optional<DbResult<void>> recordRecoveredSubtitleRescue(LibraryDatabase& database, const FileOpJournalEntry& step) {
    if (step.op != kFileOpSubtitleRescue) return std::nullopt;
    const auto details = nlohmann::ordered_json::parse(step.details.value_or(QString()).toStdString(), nullptr, false);
    const bool named = details.is_object() && details.contains("rescuedFrom") && details["rescuedFrom"].is_string();
    // Details that are malformed or lack a text "rescuedFrom" fall back to the step's own source
    // path.
    const QString source = named ? QString::fromStdString(details["rescuedFrom"].get<std::string>()) : step.sourcePath;
    // Built before the database is entered, so reading and hashing the file do not lengthen the
    // transaction. The step's creation time dates the change, not the restart.
    TrackRecordEntry entry =
        subtitleRescueEntry(source, step.targetPath, step.createdAt, nlohmann::ordered_json{{"recovered", true}});
    return database.run([&](DbSession& session) {
        return session.transaction([&]() -> DbResult<void> {
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            return markFileOpsDone(session, {step.id});
        });
    });
}

}  // namespace vlx
