/*
 * Replaces a file's content inside a journalled step: the intent is written, the content swapped,
 * then the step closed with its record. The short overload supplies a record that adds nothing and
 * hands over to the full one. The returned result speaks of the file alone; a failed closing is
 * reported apart.
 */
#include "app/rename/recovery/journalled_content_replacement.h"

#include "app/db/file_op_journal.h"

#include <QDebug>

namespace vlx {

ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const QString& recordSource) {
    // The caller records what the rewrite means; the step only closes here.
    FileChangeRecord closing{QDateTime::currentDateTimeUtc(), std::nullopt,
                             [](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                 entries.clear();
                                 return {};
                             },
                             false};
    // Left open, the step only costs the next start a look at one folder.
    return replaceJournalledFileContent(database, path, data, expected,
                                        FileChangeOrigin{recordSource, std::nullopt, std::nullopt}, std::nullopt,
                                        closing);
}

ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const FileChangeOrigin& origin,
                                                      const std::optional<QString>& details,
                                                      const FileChangeRecord& record,
                                                      std::optional<QString>* recordError) {
    JournalledFileOp change(database, origin);
    std::optional<ContentReplacementResult> result;
    const bool replaced = change.take(kFileOpContent, path, path, details, [&] {
        result = replaceFileContent(path, data, expected);
        return result->outcome == ContentReplacementOutcome::Replaced;
    });
    // Still empty when take never ran the callback, so the file was not touched and the journal's
    // error is the reason to show.
    if (!result) {
        return {ContentReplacementOutcome::Failed,
                QStringLiteral("%1 was not rewritten: the step could not be recorded first (%2)")
                    .arg(path, change.journalError().value_or(QString()))};
    }
    // A refused or failed replacement goes back as it came, and record is not called.
    if (!replaced) return *result;
    // The new content already has the name here, so a failed record leaves the outcome at
    // Replaced. The caller learns of it only through recordError, which is written on failure
    // alone and so should start out empty. The short overload passes none, which leaves just the
    // log.
    if (auto closed = change.record(record); !closed) {
        qWarning().noquote() << "Journal: could not record the rewrite of" << path << ":" << closed.error().message;
        if (recordError) *recordError = closed.error().message;
    }
    return *result;
}

}  // namespace vlx
