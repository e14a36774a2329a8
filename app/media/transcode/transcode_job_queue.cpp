#include "app/media/transcode/transcode_job_queue.h"

#include "app/db/library_database.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/version_naming.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vlx {

namespace {

// The words the queue shows for a job that has not finished; none once it has.
std::optional<QString> unfinishedStateOf(const QString& status) {
    if (status == u"running") return QStringLiteral("Converting");
    if (status == u"paused") return QStringLiteral("Paused");
    if (status == u"queued" || status == u"pending" || status == u"analyzing") return QStringLiteral("Queued");
    return std::nullopt;
}

QString outputPathFor(const QueueTranscodeRequest& request) {
    const QString name = versionedFileName(request.inputPath, request.profile, request.outputMode, request.versionTag);
    return QFileInfo(request.inputPath).dir().filePath(name);
}

TranscodeQueueItem queueRowFor(const QueueTranscodeRequest& request) {
    TranscodeQueueItem item;
    item.inputPath = request.inputPath;
    item.outputPath = outputPathFor(request);
    item.profileId = request.profile.id;
    item.profileName = request.profile.name;
    item.status = QStringLiteral("queued");
    item.outputMode = request.outputMode == TranscodeOutputMode::spawnVersion ? QStringLiteral("spawnVersion")
                                                                             : QStringLiteral("replaceOriginal");
    const QString tag = request.versionTag.trimmed();
    if (request.outputMode == TranscodeOutputMode::spawnVersion && !tag.isEmpty()) item.versionTag = tag;
    item.inputSizeBytes = request.inputSizeBytes;
    item.estimatedSizeBytes = request.estimatedSizeBytes;
    item.queuedAt = QDateTime::currentDateTime();
    return item;
}

}  // namespace

tl::expected<qint64, QueueTranscodeError> queueTranscodeJob(LibraryDatabase& database,
                                                           const QueueTranscodeRequest& request) {
    if (const std::optional<QString> problem = versionTagProblem(request.outputMode, request.versionTag)) {
        return tl::make_unexpected(QueueTranscodeError{QueueRefusal::badVersionTag, *problem});
    }
    std::optional<QString> busyState;
    TranscodeQueueItem item;
    const auto stored = database.run([&](DbSession& session) -> DbResult<void> {
        const auto jobs = allTranscodeQueueItems(session);
        if (!jobs) return tl::make_unexpected(jobs.error());
        for (const TranscodeQueueItem& job : *jobs) {
            if (job.inputPath == request.inputPath && (busyState = unfinishedStateOf(job.status))) return {};
        }
        item = queueRowFor(request);
        const auto saved = saveTranscodeQueueItem(session, item);
        if (!saved) return tl::make_unexpected(saved.error());
        return {};
    });
    if (!stored) return tl::make_unexpected(QueueTranscodeError{QueueRefusal::storeFailed, stored.error().message});
    if (busyState) {
        return tl::make_unexpected(QueueTranscodeError{
            QueueRefusal::alreadyConverting, QStringLiteral("This file is already being converted (%1)").arg(*busyState)});
    }
    return item.id;
}

}  // namespace vlx
