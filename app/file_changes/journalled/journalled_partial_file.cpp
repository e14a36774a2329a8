/*
 * Brackets the making of a file with a journal step: the step is written down first, the bytes go
 * to the disk next, and the step closes last. The class keeps the step open for as long as it
 * holds the file, while the free function closes it before it returns. When the step cannot be
 * written down, neither of them touches the disk and the caller gets the reason.
 */
#include "app/file_changes/journalled/journalled_partial_file.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/file_removal.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

DbResult<qint64> journalPartialFileStep(LibraryDatabase& database, const QString& folder, const QString& recordSource) {
    // The folder stands as both source and target, because the partial file's own name is only
    // known once it has been made.
    const FileOpIntent intent{
        QString(kFileOpPartialFile), folder, folder, recordSource, std::nullopt, std::nullopt, std::nullopt};
    return journalFileOpIntent(database, intent);
}

// Closes the step once the file took its name (`placed`) or went; still
// open, it only costs the next start a look at one folder.
void closePartialFileStep(LibraryDatabase& database, qint64 step, bool placed) {
    const auto closed = placed ? database.run([&](DbSession& session) { return markFileOpsDone(session, {step}); })
                               : markFileOpsAborted(database, {step});
    // A step that will not close is only logged, since what happened to the file is already
    // settled by then.
    if (!closed) qWarning().noquote() << "File change: could not close a step:" << closed.error().message;
}

}  // namespace

JournalledPartialFile::JournalledPartialFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes,
                                             const QString& recordSource, const QString& suffix)
    : database_(database) {
    const DbResult<qint64> id = journalPartialFileStep(database, folder, recordSource);
    if (!id) {
        written_ = tl::make_unexpected(QStringLiteral("no file could be made in %1: its step could not be written "
                                                      "down first (%2)")
                                           .arg(folder, id.error().message));
        // `step_` stays empty here, so the destructor has nothing to remove or close.
        return;
    }
    step_ = *id;
    // If this fails, `step_` is set but `written_` holds an error: the destructor then skips the
    // removal and closes the step as aborted.
    written_ = createPartialFile(folder, bytes, suffix);
    if (written_) crashPoint("partial-file-made");
}

JournalledPartialFile::~JournalledPartialFile() {
    if (!step_) return;
    if (written_ && !placed_) {
        const RemovalResult removed = removeFile(*written_);
        // Only a failed removal leaves by this early return, which keeps the step open. Every
        // other outcome falls through to the close.
        if (removed.outcome == RemovalOutcome::Failed) {
            qWarning().noquote() << "File change: could not remove" << *written_ << ':' << removed.message;
            return;
        }
    }
    closePartialFileStep(database_, *step_, placed_);
}

Result<void> writeUserChosenFile(LibraryDatabase& database, const QString& path, const QByteArray& data) {
    // For a path such as /exports/list.csv the step names the folder /exports.
    const DbResult<qint64> step =
        journalPartialFileStep(database, QFileInfo(path).absolutePath(), QStringLiteral("Export"));
    if (!step) {
        return tl::make_unexpected(
            QStringLiteral("Could not write the file: its step could not be written down first (%1)")
                .arg(step.error().message));
    }
    const Result<void> written = writeUserChosenFileContent(path, data);
    crashPoint("chosen-file-written");
    // The step closes on failure too, as aborted, and a failed close does not change the result
    // the caller gets.
    closePartialFileStep(database, *step, written.has_value());
    return written;
}

}  // namespace vlx
