/*
 * Turns a request to convert a file into a stored queue row, and words the state of existing rows
 * for display. The label also decides whether a file is busy: queueTranscodeJob refuses a path for
 * which transcodeStateLabel finds a label, and puts that label in its message. A status unknown to
 * transcodeJobStateLabel counts as finished, so a new unfinished status must be added there or the
 * same file can be queued twice.
 */
#include "app/media/transcode/transcode_job_queue.h"

#include "app/db/library_database.h"
#include "app/db/tables/transcode_queue_items.h"
#include "app/media/transcode/version_naming.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vlx {

namespace {

QString outputPathFor(const QueueTranscodeRequest& request) {
    const QString name = versionedFileName(request.inputPath, request.profile, request.outputMode, request.versionTag);
    return QFileInfo(request.inputPath).dir().filePath(name);
}

// The profile goes in as id and name only; the two mode texts must match what readers of the row
// compare with.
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
    // A tag typed as "  4K " is stored as "4K"; a blank one, or one typed for a replacement, is
    // not stored.
    if (request.outputMode == TranscodeOutputMode::spawnVersion && !tag.isEmpty()) item.versionTag = tag;
    item.inputSizeBytes = request.inputSizeBytes;
    item.estimatedSizeBytes = request.estimatedSizeBytes;
    item.queuedAt = QDateTime::currentDateTime();
    return item;
}

}  // namespace

std::optional<QString> transcodeJobStateLabel(const TranscodeQueueItem& job) {
    if (job.status == u"running") {
        // Progress is a fraction. Clamping precedes rounding, so 0.404 shows 40 and 1.2 shows 100.
        const long percent = std::lround(std::clamp(job.progress * 100.0, 0.0, 100.0));
        return QStringLiteral("Converting · %1%").arg(percent);
    }
    if (job.status == u"paused") return QStringLiteral("Paused");
    if (job.status == u"queued" || job.status == u"pending" || job.status == u"analyzing") {
        return QStringLiteral("Queued");
    }
    return std::nullopt;
}

std::optional<QString> transcodeStateLabel(const std::vector<TranscodeQueueItem>& jobs, const QString& path) {
    // Cleaning both sides lets "/films/./a.mkv" match "/films//a.mkv". It works on the text alone,
    // so links are not resolved and letter case counts.
    const QString wanted = QDir::cleanPath(path);
    for (const TranscodeQueueItem& job : jobs) {
        if (QDir::cleanPath(job.inputPath) != wanted) continue;
        // A finished job for the same file does not end the search, as an unfinished one may
        // follow it.
        if (std::optional<QString> label = transcodeJobStateLabel(job)) return label;
    }
    return std::nullopt;
}

tl::expected<qint64, QueueTranscodeError> queueTranscodeJob(LibraryDatabase& database,
                                                           const QueueTranscodeRequest& request) {
    if (const std::optional<QString> problem = versionTagProblem(request.outputMode, request.versionTag)) {
        return tl::make_unexpected(QueueTranscodeError{QueueRefusal::badVersionTag, *problem});
    }
    // Both are filled inside the lambda and read after it, because its own result carries only
    // success or a database error.
    std::optional<QString> busyState;
    TranscodeQueueItem item;
    const auto stored = database.run([&](DbSession& session) -> DbResult<void> {
        const auto jobs = allTranscodeQueueItems(session);
        if (!jobs) return tl::make_unexpected(jobs.error());
        // A busy file ends the database call as a success with nothing written; the refusal is
        // made from `busyState` below.
        if ((busyState = transcodeStateLabel(*jobs, request.inputPath))) return {};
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
