/*
 * Looks up and cancels smart rename queue records through the database worker, and sweeps out the
 * ones that waited past the retention time. The sweep fixes its time and retention days first,
 * lets the database call fill a tally, and then writes a Track Record entry for each hold in that
 * tally. Settings and clock are held by reference and must outlive the service, while the database
 * is shared.
 */
#include "app/yard/queue/smart_rename_queue_service.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"

#include <QDebug>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace vlx {

int smartRenameRetentionDays(const SettingsStore& settings) {
    const auto days = settings.getInt(QStringLiteral("smart_rename_queue_retention_days"));
    // Unset, 0 and negative values all give the default.
    if (!days || *days < 1) return kDefaultQueueRetentionDays;
    // Compared in 64 bits before the cast, so a setting of 3000000000 becomes 2147483647 instead
    // of wrapping.
    return static_cast<int>(std::min<qint64>(*days, std::numeric_limits<int>::max()));
}

SmartRenameQueueService::SmartRenameQueueService(std::shared_ptr<LibraryDatabase> database,
                                                 const SettingsStore& settings, const Clock& clock)
    : database_(std::move(database)), settings_(settings), clock_(clock) {}

DbResult<std::optional<SmartRenameQueueItem>> SmartRenameQueueService::queueItemById(qint64 id) const {
    // The `vlx::` is needed: inside the class the plain name finds this method, which hides the
    // free function.
    return database_->run([id](DbSession& session) { return vlx::queueItemById(session, id); });
}

DbResult<std::optional<PipelinePendingItem>> SmartRenameQueueService::pendingItemById(qint64 id) const {
    return database_->run([id](DbSession& session) { return vlx::pendingItemById(session, id); });
}

DbResult<SaveOutcome> SmartRenameQueueService::cancelQueueItem(qint64 id) const {
    const QDateTime now = clock_.now();
    return database_->run([id, now](DbSession& session) { return vlx::cancelQueueItem(session, id, now); });
}

QueueSweepTally SmartRenameQueueService::sweepSmartRenameQueue() const {
    const QDateTime sweepTime = clock_.now();
    const int retentionDays = smartRenameRetentionDays(settings_);
    // Lives outside the database call, so the holds counted before an error are still there for
    // the loop below.
    QueueSweepTally tally;
    auto swept = database_->run(
        [&](DbSession& session) { return sweepStaleQueueItems(session, sweepTime, retentionDays, tally); });
    if (!swept) qWarning().noquote() << QStringLiteral("SmartRenameQueue: sweep stopped: ") + swept.error().message;
    for (const SweptPendingItem& hold : tally.swept) recordSweptHold(hold);
    return tally;
}

void SmartRenameQueueService::recordSweptHold(const SweptPendingItem& hold) const {
    const nlohmann::ordered_json details{{"pendingItemId", hold.pendingItemId},
                                         {"pipelineRunId", hold.pipelineRunId},
                                         {"ageAtSweepDays", hold.ageAtSweepDays},
                                         {"schemaVersion", 1}};
    TrackRecordEntry entry;
    // Source and target are the same path, because a sweep moves no file.
    entry.sourcePath = hold.itemPath;
    entry.targetPath = hold.itemPath;
    entry.originalFileName = lastSegmentOfPath(hold.itemPath);
    entry.newFileName = entry.originalFileName;
    entry.sourceDirectory = QFileInfo(hold.itemPath).path();
    entry.changedAt = clock_.now();
    entry.source = QStringLiteral("Workflow");
    entry.changeType = QStringLiteral("workflow_hold_swept");
    entry.details = QString::fromStdString(details.dump());
    // A failed write is logged for this hold alone, and the loop in the sweep goes on to the next.
    if (auto saved = saveTrackRecordEntry(*database_, entry); !saved) {
        qWarning().noquote() << QStringLiteral("SmartRenameQueue: no Track Record entry for %1: %2")
                                    .arg(hold.itemPath, saved.error().message);
    }
}

}  // namespace vlx
