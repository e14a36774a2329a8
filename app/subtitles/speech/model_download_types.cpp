/*
 * Ties the downloader to the running application by filling its hooks with the address rules, disk
 * facts, settings, audit log and notifications. ModelDownloader copies the result into each
 * worker, where the job uses the address, space and audit hooks; it calls the terms and completion
 * hooks itself. The stall limit keeps its default of 60 seconds.
 */
#include "app/subtitles/speech/model_download_types.h"

#include "app/catalog/storage/drive_facts.h"
#include "app/core/clock.h"
#include "app/core/notification_hook.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/identify/metadata/image_address_policy.h"
#include "app/subtitles/speech/download_url_guard.h"
#include "app/subtitles/speech/model_terms.h"

namespace vlx {

ModelDownloadEnvironment applicationDownloadEnvironment(ModelStore store, std::weak_ptr<LibraryDatabase> database) {
    ModelDownloadEnvironment environment;
    environment.store = std::move(store);
    environment.allowAddress = &isPublicAddress;
    environment.urlBlocked = [](const QString& url) { return isBlockedDownloadUrl(url); };
    environment.freeBytes = &freeSpaceOf;
    // The settings are consulted at each call, so terms accepted later count for the next
    // download.
    environment.termsAccepted = [](const ModelProfile& profile) {
        return termsAccepted(SettingsStore::shared(), profile);
    };
    // Told on the download's worker; the entry is written by the database's
    // own thread.
    environment.audit = [database](const QString& operation, const QString& target, const Json& details) {
        // The weak pointer lets the library close during a long download; the lock holds it just
        // while the entry is handed over.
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

// Done, cancelled and errored are the end states and give false.
bool isRunningDownloadStatus(ModelDownloadStatus status) {
    return status == ModelDownloadStatus::starting || status == ModelDownloadStatus::downloading ||
           status == ModelDownloadStatus::verifying;
}

}  // namespace vlx
