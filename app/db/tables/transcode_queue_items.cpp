#include "app/db/tables/transcode_queue_items.h"

#include "app/core/file_name_split.h"
#include "app/db/library_database.h"
#include "app/db/tables/table_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vlx {

using namespace vlx::col;

const TableDef& TranscodeQueueItems::definition() {
    static const TableDef table("transcode_queue_items", "TranscodeQueueItemsCompanion",
                                {VLX_COLUMN_DEFS(VLX_TRANSCODE_QUEUE_ITEMS_COLUMNS)}, InsertMode::Plain, {},
                                {
                                    {36, "idx_transcode_queue_items_status", "status"},
                                    {50, "idx_transcode_queue_status_time", "status, queued_at"},
                                });
    return table;
}
VLX_TABLE_AS_COMPANION(TranscodeQueueItems, VLX_TRANSCODE_QUEUE_ITEMS_COLUMNS)
VLX_TABLE_CODEC(TranscodeQueueItems, VLX_TRANSCODE_QUEUE_ITEMS_COLUMNS)

DbResult<SaveOutcome> saveTranscodeQueueItem(DbSession& session, TranscodeQueueItem& item) {
    return saveModelRow<TranscodeQueueItems>(session, item);
}

DbResult<SaveOutcome> saveTranscodeQueueItem(LibraryDatabase& database, TranscodeQueueItem& item) {
    return saveOnWorker(database, item, [](DbSession& session, TranscodeQueueItem& copy) {
        return saveTranscodeQueueItem(session, copy);
    });
}

DbResult<std::vector<TranscodeQueueItem>> allTranscodeQueueItems(DbSession& session) {
    return selectWhere<TranscodeQueueItems>(session, "ORDER BY id");
}

DbResult<qint64> transcodeQueueItemCount(DbSession& session) {
    auto value = session.queryValue("SELECT COUNT(*) FROM transcode_queue_items");
    if (!value) return tl::make_unexpected(value.error());
    return *value && std::holds_alternative<qint64>(**value) ? std::get<qint64>(**value) : 0;
}

QString knownTranscodeStatus(const QString& stored) {
    static const QStringList known{QStringLiteral("queued"),    QStringLiteral("pending"), QStringLiteral("running"),
                                   QStringLiteral("completed"), QStringLiteral("failed"),  QStringLiteral("cancelled")};
    return known.contains(stored) ? stored : QStringLiteral("queued");
}

bool isTranscodeWorkFile(const QString& path) {
    static const QRegularExpression inProgress(QStringLiteral("_transcoding( \\(\\d+\\))?\\.[A-Za-z0-9]+$"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression workCopy(QStringLiteral("\\.(mkv|mp4|m4v)\\.tmp\\.(mkv|mp4|m4v)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString name = QFileInfo(path).fileName();
    return inProgress.match(name).hasMatch() || workCopy.match(name).hasMatch();
}

QString transcodeWorkPathFor(const QString& outputPath) {
    if (isTranscodeWorkFile(outputPath)) return outputPath;
    const QFileInfo output(outputPath);
    const QString name =
        fileStemOf(output.fileName()) + QStringLiteral("_transcoding") + dottedExtensionOf(output.fileName());
    return output.dir().filePath(name);
}

DbResult<std::vector<RestartedTranscodeJob>> restartableTranscodeJobs(DbSession& session) {
    auto rows = selectWhere<TranscodeQueueItems>(
        session, "WHERE status NOT IN ('completed', 'failed', 'cancelled') ORDER BY id");
    if (!rows) return tl::make_unexpected(rows.error());
    std::vector<RestartedTranscodeJob> jobs;
    for (TranscodeQueueItem& row : *rows) {
        RestartedTranscodeJob job;
        if (row.status == QLatin1String("running")) {
            const QString workFile = transcodeWorkPathFor(row.outputPath);
            if (isTranscodeWorkFile(workFile)) job.interruptedWorkFile = workFile;
            row.status = QStringLiteral("queued");
            row.progress = 0.0;
        } else {
            row.status = knownTranscodeStatus(row.status);
        }
        job.item = std::move(row);
        jobs.push_back(std::move(job));
    }
    return jobs;
}

DbResult<std::vector<TranscodeQueueItem>> adoptableTranscodeQueueItems(DbSession& session,
                                                                       const QSet<qint64>& heldIds) {
    auto rows = selectWhere<TranscodeQueueItems>(session, "WHERE status = 'queued' ORDER BY id");
    if (!rows) return rows;
    std::erase_if(*rows, [&](const TranscodeQueueItem& row) { return heldIds.contains(row.id); });
    return rows;
}

}  // namespace vlx
