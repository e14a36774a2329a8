#include "app/subtitles/speech/model_download_types.h"

#include "app/core/clock.h"
#include "app/core/notification_hook.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/identify/metadata/image_address_policy.h"
#include "app/subtitles/speech/download_url_guard.h"
#include "app/subtitles/speech/model_terms.h"

#include <QStorageInfo>

namespace vlx {

ModelDownloadEnvironment applicationDownloadEnvironment(ModelStore store, std::weak_ptr<LibraryDatabase> database) {
    ModelDownloadEnvironment environment;
    environment.store = std::move(store);
    environment.allowAddress = &isPublicAddress;
    environment.urlBlocked = [](const QString& url) { return isBlockedDownloadUrl(url); };
    environment.freeBytes = [](const QString& folder) -> std::optional<qint64> {
        const QStorageInfo drive(folder);
        if (!drive.isValid() || drive.bytesAvailable() < 0) return std::nullopt;
        return drive.bytesAvailable();
    };
    environment.termsAccepted = [](const ModelProfile& profile) {
        return termsAccepted(SettingsStore::shared(), profile);
    };
    // Told on the download's worker; the entry is written by the database's
    // own thread.
    environment.audit = [database](const QString& operation, const QString& target, const Json& details) {
        const std::shared_ptr<LibraryDatabase> library = database.lock();
        if (!library) {
            qInfo().noquote() << QStringLiteral("model download: no library open for the %1 entry").arg(operation);
            return;
        }
        (void)AuditLog(*library, SystemClock::instance()).recordAudit(operation, target, details);
    };
    environment.completed = [](const ModelProfile& profile) {
        raiseNotification(
            QStringLiteral("modelDownloadComplete"),
            Json{{"model", profile.displayName.toStdString()}, {"profile_id", profile.profileId.toStdString()}});
    };
    return environment;
}

bool isRunningDownloadStatus(ModelDownloadStatus status) {
    return status == ModelDownloadStatus::starting || status == ModelDownloadStatus::downloading ||
           status == ModelDownloadStatus::verifying;
}

QString downloadSizeText(qint64 bytes) {
    const double value = static_cast<double>(bytes);
    if (bytes < 1024) return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1048576) return QStringLiteral("%1 KB").arg(value / 1024.0, 0, 'f', 1);
    if (bytes >= 1073741824) return QStringLiteral("%1 GB").arg(value / 1073741824.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(value / 1048576.0, 0, 'f', 1);
}

QString diskSpaceMessage(qint64 needed, const QString& drive, std::optional<qint64> freeBytes) {
    QString root = drive;
    if (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
    return QStringLiteral("Not enough disk space. Needs %1 free on %2, %3 available.")
        .arg(downloadSizeText(needed), root, freeBytes ? downloadSizeText(*freeBytes) : QStringLiteral("unknown"));
}

}  // namespace vlx
