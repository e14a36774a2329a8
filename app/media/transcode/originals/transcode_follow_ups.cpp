#include "app/media/transcode/originals/transcode_follow_ups.h"

#include "app/core/notification_hook.h"
#include "app/core/settings_store.h"
#include "app/db/library_database.h"
#include "app/media/transcode/originals/server_rescan.h"
#include "app/media/transcode/originals/transcode_records.h"

#include <QDebug>

namespace vlx {

TranscodeCompleteNotice raiseTranscodeComplete() {
    return [](const QString& file, TranscodeJobKind kind) {
        nlohmann::ordered_json details;
        details["file"] = file.toStdString();
        details["kind"] = transcodeJobKindName(kind).toStdString();
        raiseNotification(QStringLiteral("transcodeComplete"), details);
    };
}

TranscodeFollowUps::TranscodeFollowUps(LibraryDatabase& database, const SettingsStore& settings,
                                       ServerRescanDebounce& rescan, TranscodeCompleteNotice notice)
    : database_(database), settings_(settings), rescan_(rescan), notice_(std::move(notice)) {}

void TranscodeFollowUps::completeReplacement(TranscodeJob& job, const QString& original, const QString& target,
                                             const ReplacementResult& replaced,
                                             const std::optional<MediaQualityReport>& placed,
                                             const QStringList& extractedSubtitles) {
    job.outputPath = target;
    if (job.kind == TranscodeJobKind::trackSurgery) {
        if (placed) {
            refreshTracksAfterSurgery(database_, *placed, target);
        } else {
            qWarning().noquote() << QStringLiteral(
                                        "TranscodeQueueService: the track list of %1 was not read, so its "
                                        "row keeps the old one until the next scan")
                                        .arg(target);
        }
    }
    rowsChanged(replaced.rows);
    if (notice_) notice_(job.outputPath, job.kind);
    recordTranscodeAudit(database_, job, original, extractedSubtitles);
}

void TranscodeFollowUps::completeVersion(const TranscodeJob& job, const QString& original,
                                         const QStringList& extractedSubtitles) {
    auto rows = addVersionRows(database_, job);
    if (!rows) {
        qWarning().noquote() << QStringLiteral("TranscodeQueueService: version row not added for %1: %2")
                                    .arg(job.outputPath, rows.error().message);
    }
    rowsChanged(rows.value_or(ConvertedRowKind::none));
    if (notice_) notice_(job.outputPath, job.kind);
    recordTranscodeAudit(database_, job, original, extractedSubtitles);
}

void TranscodeFollowUps::rowsChanged(ConvertedRowKind rows) {
    // Films and files without a library row ask for the rescan; an episode's
    // follow-ups end with its row.
    if (rows != ConvertedRowKind::episode) scheduleServerRescan();
}

void TranscodeFollowUps::scheduleServerRescan() {
    if (!settings_.getBool(QStringLiteral("auto_rescan_servers_after_rename")).value_or(false)) return;
    rescan_.schedule();
}

}  // namespace vlx
