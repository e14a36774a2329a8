/*
 * Keeps one file's segments in step with the database: every change to their table starts a new
 * read, and changed() follows only if the result differs.
 */
#include "app/media/player/source_segments.h"

#include "app/core/guarded_continuation.h"
#include "app/db/library_database.h"

namespace vlx {

SourceSegments::SourceSegments(std::shared_ptr<LibraryDatabase> database, QString filePath, QObject* parent)
    : QObject(parent), database_(std::move(database)), filePath_(std::move(filePath)) {
    // Connected before the first read, so a change arriving in between is not missed.
    connect(database_->changes(), &DatabaseChangeFeed::tablesChanged, this, [this](const QStringList& tables) {
        if (tables.contains(QStringLiteral("media_item_segments"))) refresh();
    });
    refresh();
}

void SourceSegments::refresh() {
    // The path is copied into the job, so the worker does not touch this object.
    continueOnThreadOf(
        this, database_->submit([path = filePath_](DbSession& session) { return segmentsOfFile(session, path); }),
        [this](const DbResult<std::vector<MediaItemSegment>>& read) {
            // A failed read keeps what the strip shows.
            if (!read || *read == segments_) return;
            segments_ = *read;
            Q_EMIT changed();
        });
}

}  // namespace vlx
