/*
 * Writes the bytes to a temporary file during construction, gives that file its real name through
 * one journalled rename, and then either closes the step together with the caller's records or
 * renames the file back. A placement comes first, then its record; a withdrawal works only between
 * the two.
 */
#include "app/file_changes/journalled/new_sidecar_file.h"

#include "app/db/file_op_journal.h"

#include <QDateTime>

namespace vlx {

NewSidecarFile::NewSidecarFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes,
                               QString recordSource, QLatin1StringView op)
    : change_(database, FileChangeOrigin{recordSource, std::nullopt, std::nullopt}),
      op_(op),
      temporary_(database, folder, bytes, recordSource) {
    if (!temporary_.written()) writeError_ = temporary_.written().error();
}

PlacementOutcome NewSidecarFile::placeAt(const QString& target, const std::optional<QString>& details) {
    if (writeError_) {
        message_ = *writeError_;
        return PlacementOutcome::Failed;
    }
    const RenameResult renamed = change_.rename(op_, *temporary_.written(), target, details);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            temporary_.markPlaced();
            placed_ = target;
            return PlacementOutcome::Placed;
        case RenameOutcome::Taken:
            return PlacementOutcome::Taken;
        // Naming is a rename and never a copy, so a target on another volume ends as a plain
        // failure here.
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    message_ = renamed.message.isEmpty() ? QStringLiteral("%1 could not be written").arg(target) : renamed.message;
    return PlacementOutcome::Failed;
}

DbResult<void> NewSidecarFile::record(
    const std::function<DbResult<void>(DbSession&, std::vector<TrackRecordEntry>&)>& records) {
    FileChangeRecord closing{QDateTime::currentDateTimeUtc(), std::nullopt,
                             [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                 // Entries handed in are dropped first, so the caller's callback
                                 // alone decides what is saved; an empty callback closes the step
                                 // with no entries.
                                 entries.clear();
                                 return records ? records(session, entries) : DbResult<void>{};
                             },
                             false};
    return change_.record(closing);
}

bool NewSidecarFile::withdraw() {
    if (!placed_) return true;
    // Nothing unrecorded means the placement was already closed by its record, and such a file
    // keeps its name.
    if (change_.unrecorded().empty() || change_.putBack().outcome != RenameOutcome::Done) return false;
    // Forgotten only once the file is really back, so after a failed return `placedPath()` still
    // tells where it lies.
    placed_.reset();
    temporary_.markReturned();
    return true;
}

}  // namespace vlx
