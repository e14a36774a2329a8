#pragma once

#include "app/db/tables/watchfolder_configs.h"

#include <QString>

#include <optional>

namespace vlx {

class Clock;
class LibraryDatabase;
class PathAccessGuard;

// Where a settled file goes next, once the folder's destination had its say.
struct WatchfolderRelocation {
    enum class Next {
        handOver,     // to the pipeline or the Switching Yard, at `path`
        yardOnly,     // the destination was refused: the Switching Yard takes it where it is
        stop,         // the move failed: nothing more is done with the file
    };
    Next next = Next::handOver;
    QString path;
    // What the user is told with "A watch folder file needs a look".
    std::optional<QString> needsLook;
};

// Moves a settled file (and its sidecars) into the folder's destination under
// a free name, through the journalled file operation, with the Track Record
// entries "watchfolder" / "watchfolder_move". A folder without a destination,
// a destination that does not exist, or a file already there leave the file
// where it is. Blocking.
WatchfolderRelocation relocateWatchfolderFile(LibraryDatabase& database, const PathAccessGuard& guard,
                                              const Clock& clock, const QString& path,
                                              const WatchfolderConfig& folder);

// Raises "A watch folder file needs a look" with "<file name>: <text>".
void raiseWatchfolderNeedsLook(const QString& path, const QString& text);

}  // namespace vlx
