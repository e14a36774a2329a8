#pragma once

#include "app/yard/organise/organise_plan.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vlx {

class LibraryDatabase;
class ProcessingCenter;

// The Track Record source of an organise move; its entries are of kind "move".
inline constexpr QLatin1StringView kOrganiseRecordSource{"Organise"};

// What a run did. Every file counted in `moved` is at its target; a file in
// `failures` is still where it was.
struct OrganiseRunResult {
    int moved = 0;
    QStringList failures;     // "<file name>: <reason>", one per file that did not move
    QStringList notRecorded;  // "<file name>: moved, not recorded (<error>)", moved but without a Track Record entry
    QStringList sidecarsLeft;  // "<file name>: <reason>", a sidecar or companion of a moved file that stayed
    int removedFolders = 0;   // folders the run left empty and deleted
    // The run ended early: a move could not be written down, so no further
    // file is tried. The files before it moved and are recorded.
    std::optional<QString> stoppedBy;
};

// Called before each file with its index, the number of files and its file
// name; once more at the end with (total, total, "") while emptied folders
// are tidied.
using OrganiseRunProgress = std::function<void(int index, int total, const QString& fileName)>;

// Moves the plan's Ok rows in plan order (at most `count` of them, all when
// negative) through the file mover, never replacing anything: each file with
// its sidecars (and, for a film that loses its own folder, that folder's
// artwork and NFO); one of those that stays (its name taken, its disk step
// refused, as by a full drive) is listed in `sidecarsLeft` with its reason,
// and its journal step is closed. Every disk step is journalled first; the library row's
// paths, the Track Record entries (one batch id for the whole run) and the
// closing of the journal steps land in one transaction right after the move.
// When that transaction fails the file stays moved, the library row still
// follows, the journal steps stay open for start-up recovery to record, and
// the file is listed in `notRecorded`. Folders the run emptied are removed,
// never the destination, the root, a base folder or a folder a planned file
// still sits in. A file the mover refuses (gone, its target taken, a full
// drive) is a line in `failures` and the run goes on; a move whose journal
// step cannot be written stops the run (`stoppedBy`), with no folder tidied.
// Blocking: call it off the UI thread.
OrganiseRunResult runOrganisePlan(LibraryDatabase& database, const OrganisePlan& plan, qsizetype count = -1,
                                  const OrganiseRunProgress& progress = {});

// The same on a worker thread; a run cannot be stopped. `afterMoves` (the
// media servers' rescan) runs on that worker once a file moved and the run
// was not stopped, and the future finishes only after it. With `processing`
// the run is also the Processing Center job "organize-<epoch ms>", titled
// "Organize <n files>", whose step follows the file being moved and which
// ends failed when a file could not move or moved without its record, or
// with the error that stopped the run.
QFuture<OrganiseRunResult> runOrganise(std::shared_ptr<LibraryDatabase> database, OrganisePlan plan,
                                       std::function<void()> afterMoves = {}, ProcessingCenter* processing = nullptr);

}  // namespace vlx
