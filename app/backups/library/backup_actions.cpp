#include "app/backups/library/backup_actions.h"

#include "app/backups/library/library_export_writer.h"
#include "app/core/clock.h"
#include "app/db/audit_log.h"
#include "app/file_changes/journalled/journalled_partial_file.h"

#include <nlohmann/json.hpp>

#include <QDebug>

namespace vlx {

namespace {

// The audit entry of a finished write; a failure of it is only logged after
// `failureLine`, since the backup or export itself is done.
void auditOrLog(AuditLog& audit, const QString& target, const nlohmann::ordered_json& details,
                const QString& failureLine) {
    QFuture<DbResult<qint64>> recorded = audit.recordAudit(QStringLiteral("backup_export"), target, details);
    recorded.waitForFinished();
    const DbResult<qint64> outcome = recorded.result();
    if (!outcome) qWarning().noquote() << failureLine + outcome.error().message;
}

BackupActionFailure failed(QString error) {
    return BackupActionFailure{std::nullopt, std::move(error)};
}

}  // namespace

QString suggestedExportFileName(const QDateTime& localTime) {
    return QStringLiteral("vlx-library-") + localTime.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".json.gz");
}

Result<QString, BackupActionFailure> runManualBackup(const BackupServices& services, AuditLog& audit,
                                                     const QString& folder) {
    auto claim = claimBackupActivity(BackupActivity::Backup);
    if (!claim) return tl::make_unexpected(BackupActionFailure{claim.error(), busyMessage(claim.error().holder)});
    auto made = createBackup(services, folder, BackupTrigger::Manual);
    if (!made) return tl::make_unexpected(failed(made.error()));
    auditOrLog(audit, *made, {{"backupFolder", folder.toStdString()}},
               QStringLiteral("CvnController: audit of the backup failed: "));
    return *made;
}

Result<void, BackupActionFailure> writeLibraryExportFile(LibraryDatabase& database, AuditLog& audit, const Clock& clock,
                                                         const QString& path) {
    auto claim = claimBackupActivity(BackupActivity::Export);
    if (!claim) return tl::make_unexpected(BackupActionFailure{claim.error(), busyMessage(claim.error().holder)});
    auto payload = buildLibraryBackupPayload(database, clock.now(), std::nullopt);
    if (!payload) return tl::make_unexpected(failed(payload.error()));
    if (auto written = writeUserChosenFile(database, path, payload->bytes); !written) {
        return tl::make_unexpected(failed(written.error()));
    }
    auditOrLog(audit, path, {{"encrypted", false}}, QStringLiteral("backup_actions: audit of the export failed: "));
    return {};
}

}  // namespace vlx
