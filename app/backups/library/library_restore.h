#pragma once

// Puts a validated library export document back: the tables the document's
// version covers are emptied and its lists written in their place, all in one
// transaction on the database worker, so a restore either replaces everything
// it covers or changes nothing.

#include "app/backups/library/library_export_document.h"
#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "app/base/result.h"

namespace vlx {

class DbSession;
class LibraryDatabase;

struct RestoreSummary {
    int version = 1;
    qint64 rowsWritten = 0;
    // One sentence per entry left out because it failed a check that a typed
    // value must pass (a system folder as a library root, say); also logged.
    QStringList leftOut;
    // One sentence per pipeline step that came in switched off, saying why
    // (`stepOffOnImportReason`); also logged.
    QStringList switchedOff;
};

// Empties and writes back inside the session's transaction (a savepoint when
// one is open). `now` stamps what the document does not date. Fails with the
// first problem met: a list or member of the wrong kind, a required member
// missing, a broken constraint or a database error.
[[nodiscard]] DbResult<RestoreSummary> replaceLibraryFromExport(DbSession& session,
                                                                const LibraryExportDocument& document,
                                                                const QDateTime& now);

// The whole restore as one job on the database worker.
[[nodiscard]] Result<RestoreSummary> restoreLibraryExport(LibraryDatabase& database,
                                                                         const LibraryExportDocument& document,
                                                                         const QDateTime& now);

}  // namespace vlx
