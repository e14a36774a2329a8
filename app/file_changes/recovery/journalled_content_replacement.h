#pragma once

#include "app/base/result.h"
#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/platform/file_ops/content_replacement.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class LibraryDatabase;

// What a rewrite whose meaning is a Track Record entry does with its step.
struct ContentStepRecord {
    // Saved in the transaction that closes the step, and carried by the step
    // so that the start after a kill between the rewrite and that record
    // writes it (marked "recovered"); the step's batch is the entry's.
    std::optional<TrackRecordEntry> entry;
    // A file of the program's that `prepare` gives its name for this rewrite
    // only (a backup of the old bytes): when the rewrite never happened, the
    // start after a kill removes it while it is still the file that the
    // journalled step naming it placed.
    std::optional<QString> preparedFile;
    // Runs once the step is written down and before the new bytes are
    // written; an error stops the rewrite (Failed with its message).
    std::function<Result<void>()> prepare;
};

// replaceFileContent with its step journalled first (a `content` step of
// `path` onto itself), so that the ".vlx-partial-…" file it writes beside
// `path` is found and removed at the next start if a crash cuts the rewrite
// off; the step is closed after, with `record`'s entry. Nothing is written
// when the step cannot be journalled (Failed). Blocking (disk and database).
ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const QString& recordSource,
                                                      const ContentStepRecord& record = {});

// At the start after a kill, a `content` step whose file holds new content:
// the entry it carries is saved and the step closed, in one transaction.
DbResult<void> recordRecoveredRewrite(LibraryDatabase& database, const FileOpJournalEntry& step);

// At the start after a kill, a `content` step that never rewrote its file:
// the file its preparation placed is removed, so nothing of the change stays.
void removeRewritePreparation(LibraryDatabase& database, const FileOpJournalEntry& step);

// The same, the step holding `details` and closing with `record` once the
// new content took the name, so that what the rewrite means lands with it
// (on failure the step stays open for the next start). Nothing is recorded
// when the content was not replaced.
ContentReplacementResult replaceJournalledFileContent(LibraryDatabase& database, const QString& path,
                                                      const QByteArray& data, const FileIdentity& expected,
                                                      const FileChangeOrigin& origin,
                                                      const std::optional<QString>& details,
                                                      const FileChangeRecord& record,
                                                      std::optional<QString>* recordError = nullptr);

}  // namespace vlx
