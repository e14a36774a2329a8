/*
 * Writes a new subtitle in two steps, first as a temporary file in the given folder, then by a
 * rename to its final name, so a half-written file does not appear under that name. After the
 * constructor come placeAt, then record; an object destroyed before it is placed removes its
 * temporary file.
 */
#include "app/subtitles/files/review/new_subtitle_file.h"

#include "app/db/file_op_journal.h"
#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/file_removal.h"

#include <QDateTime>

namespace vlx {

NewSubtitleFile::NewSubtitleFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes,
                                 QString recordSource)
    : change_(database, FileChangeOrigin{std::move(recordSource), std::nullopt, std::nullopt}) {
    auto written = createPartialFile(folder, bytes);
    if (written) {
        temporary_ = *written;
    } else {
        // A constructor cannot return the failure, so it is kept and placeAt reports it.
        writeError_ = written.error();
    }
}

NewSubtitleFile::~NewSubtitleFile() {
    if (!placed_ && !temporary_.isEmpty()) (void)removeFile(temporary_);
}

PlacementOutcome NewSubtitleFile::placeAt(const QString& target) {
    if (writeError_) {
        message_ = *writeError_;
        return PlacementOutcome::Failed;
    }
    const RenameResult renamed = change_.rename(kFileOpSubtitleWrite, temporary_, target);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            placed_ = target;
            return PlacementOutcome::Placed;
        case RenameOutcome::Taken:
            // The temporary file stays and no message is set, so the caller can call placeAt again
            // with another name.
            return PlacementOutcome::Taken;
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    message_ = renamed.message.isEmpty() ? QStringLiteral("%1 could not be written").arg(target) : renamed.message;
    return PlacementOutcome::Failed;
}

DbResult<void> NewSubtitleFile::record(
    const std::function<DbResult<void>(DbSession&, std::vector<TrackRecordEntry>&)>& records) {
    FileChangeRecord closing{QDateTime::currentDateTimeUtc(), std::nullopt,
                             [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                 // Only entries added by the callback count; an empty callback
                                 // succeeds with none.
                                 entries.clear();
                                 return records ? records(session, entries) : DbResult<void>{};
                             },
                             false};
    return change_.record(closing);
}

}  // namespace vlx
