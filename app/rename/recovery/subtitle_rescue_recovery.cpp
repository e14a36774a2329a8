/*
 * Rebuilds the Track Record entry of a subtitle rescue from its journal step and closes that step.
 * A step of another kind gets nullopt, so the caller can tell "not mine" from a database result.
 * The saved file is read and hashed before the transaction opens, and the entry and the closing
 * then land together.
 */
#include "app/rename/recovery/subtitle_rescue_recovery.h"

#include "app/core/file_io.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"

#include <nlohmann/json.hpp>

#include <QCryptographicHash>
#include <QFileInfo>

namespace vlx {

namespace {

TrackRecordEntry recoveredRescueEntry(const QString& source, const QString& saved, const QDateTime& changedAt) {
    QString sha256;
    // An unreadable file leaves the hash empty; the entry is still written, without resultSha256.
    if (const auto bytes = readWholeFile(saved)) {
        sha256 = QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex());
    }
    TrackRecordEntry entry;
    entry.sourcePath = source;
    entry.targetPath = saved;
    entry.originalFileName = QFileInfo(source).fileName();
    entry.newFileName = QFileInfo(saved).fileName();
    entry.sourceDirectory = QFileInfo(source).absolutePath();
    entry.changedAt = changedAt;
    entry.source = QStringLiteral("Duplicates");
    entry.changeType = QStringLiteral("subtitle_rescue");
    nlohmann::ordered_json details{{"schemaVersion", 1}};
    // The undo compares the file with this before it takes it away.
    if (!sha256.isEmpty()) details["resultSha256"] = sha256.toStdString();
    details["recovered"] = true;
    entry.details = QString::fromStdString(details.dump());
    return entry;
}

}  // namespace

std::optional<DbResult<void>> recordRecoveredSubtitleRescue(LibraryDatabase& database, const FileOpJournalEntry& step) {
    if (step.op != kFileOpSubtitleRescue) return std::nullopt;
    const auto details = nlohmann::ordered_json::parse(step.details.value_or(QString()).toStdString(), nullptr, false);
    // Parsing without exceptions turns missing or broken details into a value that is no object;
    // the step's own source path then stands in for rescuedFrom.
    const bool named = details.is_object() && details.contains("rescuedFrom") && details["rescuedFrom"].is_string();
    const QString source = named ? QString::fromStdString(details["rescuedFrom"].get<std::string>()) : step.sourcePath;
    // Dated by the step's creation, not by the start that recovers it.
    TrackRecordEntry entry = recoveredRescueEntry(source, step.targetPath, step.createdAt);
    return database.run([&](DbSession& session) {
        // Were the entry saved but the step left open, the next start would record the rescue a
        // second time.
        return session.transaction([&]() -> DbResult<void> {
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            return markFileOpsDone(session, {step.id});
        });
    });
}

}  // namespace vlx
