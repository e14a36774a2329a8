#pragma once

#include "app/db/db_error.h"

#include <QList>
#include <QStringList>

namespace vlx {

class LibraryDatabase;

struct FileOpRecoveryReport {
    int completed = 0;       // steps found done on the disk and now recorded
    int rolledBack = 0;      // steps that never happened, closed as such
    QStringList unresolved;  // one line for the user per step that could not be settled
    // One line for the user per folder that is away (its drive unplugged): the
    // steps whose files may be there stay open, untouched, for the first
    // start with the folder back.
    QStringList waiting;
    QList<qint64> waitingSteps;  // the journal's ids of the steps that wait
    // One line for the user per step whose folder was removed or renamed and
    // whose file was found elsewhere below: settled where the file is now.
    QStringList foundElsewhere;
};

// Settles every file operation that a crash or a kill cut off, from the
// journal of intent, before anything shows the files: a step found done on
// the disk gets its missing Track Record entry (marked as recovered), its
// library rows and sidecars follow, and a renamed Yard item leaves the Yard; a
// step that never happened is closed; a rename stopped between its two names
// or a move stopped after its copy is finished; a partial copy is deleted.
// A file found at neither name is reported, never dropped in silence; a
// step whose folder is away (a drive unplugged) is reported as waiting and
// left open; one whose folder the user removed or renamed is settled once,
// where its file is found now or as not found.
// `subtitlesFollow` is the user's choice whether subtitles follow a renamed
// video. Blocking (disk and database): run it on a worker.
FileOpRecoveryReport recoverUnfinishedFileOps(LibraryDatabase& database, bool subtitlesFollow = true);

// The user gave up waiting for the folders of `steps` (the report's
// `waitingSteps`): the steps still open are settled as not found, closed
// as unresolved with nothing on the disk touched, and no start waits for
// them again. The number settled. Blocking (database): run it on a worker.
DbResult<int> giveUpWaitingFileOps(LibraryDatabase& database, const QList<qint64>& steps);

}  // namespace vlx
