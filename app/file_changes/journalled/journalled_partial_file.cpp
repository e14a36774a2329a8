#include "app/file_changes/journalled/journalled_partial_file.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/platform/crash_points.h"
#include "app/platform/file_ops/content_replacement.h"
#include "app/platform/file_ops/file_removal.h"

#include <QDebug>

namespace vlx {

JournalledPartialFile::JournalledPartialFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes,
                                             const QString& recordSource, const QString& suffix)
    : database_(database) {
    const FileOpIntent intent{
        QString(kFileOpPartialFile), folder, folder, recordSource, std::nullopt, std::nullopt, std::nullopt};
    const DbResult<qint64> id = journalFileOpIntent(database, intent);
    if (!id) {
        written_ = tl::make_unexpected(QStringLiteral("no file could be made in %1: its step could not be written "
                                                      "down first (%2)")
                                           .arg(folder, id.error().message));
        return;
    }
    step_ = *id;
    written_ = createPartialFile(folder, bytes, suffix);
    if (written_) crashPoint("partial-file-made");
}

JournalledPartialFile::~JournalledPartialFile() {
    if (!step_) return;
    if (written_ && !placed_) {
        const RemovalResult removed = removeFile(*written_);
        if (removed.outcome == RemovalOutcome::Failed) {
            qWarning().noquote() << "File change: could not remove" << *written_ << ':' << removed.message;
            return;
        }
    }
    const auto closed = placed_ ? database_.run([&](DbSession& session) { return markFileOpsDone(session, {*step_}); })
                                : markFileOpsAborted(database_, {*step_});
    // Still open, the step only costs the next start a look at one folder.
    if (!closed) qWarning().noquote() << "File change: could not close a step:" << closed.error().message;
}

}  // namespace vlx
