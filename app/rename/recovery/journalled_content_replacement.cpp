#include "app/rename/recovery/journalled_content_replacement.h"

#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"

#include <QDebug>

namespace vlx {

ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const QString& recordSource) {
    const FileOpIntent intent{
        QString(kFileOpContent), path, path, recordSource, std::nullopt, std::nullopt, std::nullopt};
    const auto step = journalFileOpIntent(database, intent);
    if (!step) {
        return {ContentReplacementOutcome::Failed,
                QStringLiteral("%1 was not rewritten: the step could not be recorded first (%2)")
                    .arg(path, step.error().message)};
    }
    const ContentReplacementResult result = replaceFileContent(path, data, expected);
    const auto closed = database.run([&](DbSession& session) {
        return result.outcome == ContentReplacementOutcome::Replaced ? markFileOpsDone(session, {*step})
                                                                     : markFileOpsAborted(session, {*step});
    });
    // Left open, the step only costs the next start a look at one folder.
    if (!closed)
        qWarning().noquote() << "Journal: could not close the rewrite of" << path << ":" << closed.error().message;
    return result;
}

}  // namespace vlx
