#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <functional>

namespace vlx {

class LibraryDatabase;

// Told the path of a subtitle the program saved once an undo has taken it to
// the trash, so that the library rows naming it follow. Those rows are the
// subtitles area's business, which this area never includes: start-up hands
// the undo this (`relinkAfterUndo`). Runs on the undo's thread, blocking; a
// failure is logged and the undo stands.
using SubtitleTrashedHook = std::function<DbResult<void>(LibraryDatabase& database, const QString& trashedPath)>;

}  // namespace vlx
