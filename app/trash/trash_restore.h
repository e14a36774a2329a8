#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

class LibraryDatabase;
struct TrashEntry;

struct TrashRestoreResult {
    QString restoredPath;  // empty: nothing moved, and error says why
    QString error;
    bool nameWasTaken = false;        // restored beside the original name, as restoredPath says
    bool recorded = true;             // false when the Track Record entry could not be written
    bool libraryRowRestored = false;  // the library row the delete kept is back (or was there already)
};

// Moves a trashed file back to its original path, or beside it as
// "<name> (restored).<ext>", "<name> (restored 2).<ext>"... when that name is
// taken; never replaces anything. Journals the move, then records the restore
// in the Track Record and puts back the library row the move into the trash
// kept, together; without a database nothing moves. Blocking.
TrashRestoreResult restoreFromTrash(const TrashEntry& entry, LibraryDatabase* database, const QStringList& rootPaths);

// Moves a trashed file back to exactly `place` in place, never over anything,
// and removes its note: one journalled restore without a Track Record entry,
// for the caller whose own records tell the change. False when it stays.
// Blocking.
bool moveBackFromTrash(LibraryDatabase& database, const QString& trashedPath, const QString& place);

}  // namespace vlx
