/*
 * Removes one item's file from disk and then its row from the Yard, and words the question, the
 * PIN prompt and the notices around that. The work runs in a fixed order: the file, the row with
 * its audit entry, then the Track Record entry for a removal that left nothing in the trash. A
 * failure in the first two steps ends it, and the failure's flag tells which of them it was; a
 * failure in the last is only logged. The caller hands the returned mode or failure to one of the
 * two notice functions.
 */
#include "app/yard/actions/yard_file_delete.h"

#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/yard/actions/yard_item_actions.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

// A file deleted for good, or already gone, has no trash entry to tell the
// Track Record what became of it; this "delete" entry does (it cannot be
// undone).
void recordPermanentDelete(LibraryDatabase& database, const MediaItem& item, const QDateTime& now) {
    // Nothing was moved or renamed, so source and target hold the same path and old and new the
    // same name; only the change type tells what happened.
    TrackRecordEntry entry;
    entry.sourcePath = item.originalPath;
    entry.targetPath = item.originalPath;
    entry.originalFileName = item.fileName;
    entry.newFileName = item.fileName;
    entry.sourceDirectory = QFileInfo(item.originalPath).path();
    entry.changedAt = now;
    entry.source = QStringLiteral("Switching Yard");
    entry.changeType = QStringLiteral("delete");
    // By now the file and its row are both gone, so a failed insert is logged and the deletion
    // still counts as done.
    if (const auto saved = saveTrackRecordEntry(database, entry); !saved)
        qWarning().noquote()
            << QStringLiteral("deleteYardItemFile: track-record insert failed: %1").arg(saved.error().message);
}

}  // namespace

Result<FileDeleteMode, YardFileDeleteFailure> deleteYardItemFile(LibraryDatabase& database,
                                                                 const SettingsStore& settings, const MediaItem& item,
                                                                 const QDateTime& now) {
    TrashMoveOptions options;
    options.itemId = item.id;
    options.source = QStringLiteral("Switching Yard");
    const auto removed = trashOrDelete(database, settings, item.originalPath, options);
    if (!removed) return tl::make_unexpected(YardFileDeleteFailure{removed.error().text(), true});
    // An empty result inside a successful one carries no mode: the file was already gone. The mode
    // the settings call for is returned in its place.
    const FileDeleteMode mode = *removed ? (*removed)->mode : fileDeleteMode(settings);
    // The file left first: a failure here keeps an item whose file is gone,
    // which the Yard shows as missing, never a file without its item.
    const DbResult<void> gone =
        database.run([&](DbSession& session) { return removeYardItems(session, {item.id}, {item.originalPath}, now); });
    // The flag is false because the file has already left its place; only the row is still there.
    if (!gone) return tl::make_unexpected(YardFileDeleteFailure{gone.error().message, false});
    // Asks what was really done, not `mode`: for a file already gone, `mode` comes from the
    // settings and could say trash although no trash entry was made.
    const bool trashed = *removed && (*removed)->mode == FileDeleteMode::trash;
    if (!trashed) recordPermanentDelete(database, item, now);
    return mode;
}

ConfirmationText yardFileDeleteQuestion(const MediaItem& item, bool trashOn, int retentionDays) {
    return fileDeleteQuestion(item.fileName, QStringLiteral("It is taken off this list."), trashOn, retentionDays);
}

QString yardFileDeleteLeadText(const MediaItem& item) {
    return QStringLiteral("Enter your PIN or password to delete %1.").arg(item.fileName);
}

NoticeWords yardFileDeletedNotice(const MediaItem& item, FileDeleteMode mode) {
    if (mode == FileDeleteMode::trash)
        return {QStringLiteral("Moved %1 to the trash").arg(item.fileName),
                QStringLiteral("Undo in Track Record puts it back.")};
    return {QStringLiteral("Deleted %1").arg(item.fileName), QString()};
}

NoticeWords yardFileNotDeletedNotice(const MediaItem& item, const YardFileDeleteFailure& failure) {
    return {QStringLiteral("Could not delete %1").arg(item.fileName),
            failure.fileLeftInPlace
                ? QStringLiteral("It was left where it is. Check that no other program has it open, then try again.")
                : QString()};
}

}  // namespace vlx
