#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <functional>

namespace vlx {

class LibraryDatabase;

// What an undo tells the library rows that name subtitles when it moves one
// of them. Those rows are the subtitles area's business, which this area
// never includes: start-up hands the undo these (`relinkAfterUndo`,
// `relinkAfterRejectionUndone`). They run on the undo's thread, blocking; a
// failure is logged and the undo stands. Either may be empty.
struct SubtitleLinkHooks {
    // A subtitle the program saved is in the trash now.
    std::function<DbResult<void>(LibraryDatabase& database, const QString& trashedPath)> trashed;
    // A rejected review item's subtitle is back at `restoredPath`; `details`
    // are those of the rejection's trash entry.
    std::function<DbResult<void>(LibraryDatabase& database, const QString& details, const QString& restoredPath)>
        rejectionUndone;
};

}  // namespace vlx
