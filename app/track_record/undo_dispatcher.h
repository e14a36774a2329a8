#pragma once

#include "app/catalog/roots/library_removal.h"
#include "app/track_record/subtitle_link_hooks.h"

#include <QFuture>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace vlx {

class LibraryDatabase;

namespace match_audit {
class ServerMatchRevertService;
}

struct TrackRecordUndoResult {
    // One sentence per entry that could not be put back, or that was put back
    // with a file left alone, in the order they arose.
    QStringList messages;
    int undone = 0;        // entries put back
    // A chosen name was put back or taken off (a name change or a merge was
    // undone): the Switching Yard's proposals are to follow the names again.
    bool chosenNamesChanged = false;
};

// Puts the recorded changes with these ids back, newest first: every file
// that was renamed, moved or trashed goes back to where it was, found through
// the later changes of the same file (and of the folders above it), and never
// over a file that holds the name now. The library rows follow the file, a
// trashed file's kept library row comes back, and each entry put back is
// marked undone. Rows removed from the library come back first, all in one
// go, through `libraryRemoval` (without it they are left as they are, each
// with a message). An entry already undone, or an id that names none, is left
// alone without a message; with `renamesOnly` only "rename" entries are
// candidates. Runs one after another on a queue of their own: two undo runs
// never overlap, so a second run sees what the first put back.
// `trashRetentionDays` ("trash_retention_days") is named when an original is
// found gone from the trash. A match changed on a media server
// ("server_match") is put back on that server through `serverMatches`
// (without it the entry is left as it is, with a message). A subtitle the
// program saved that goes to the trash, and a rejected review subtitle that
// comes back from it, are handed to `subtitleLinks` (without them the library
// rows stay as they are).
QFuture<TrackRecordUndoResult> undoTrackRecordEntries(
    std::shared_ptr<LibraryDatabase> database, std::shared_ptr<LibraryRemoval> libraryRemoval, const QList<qint64>& ids,
    bool renamesOnly = false, std::optional<int> trashRetentionDays = std::nullopt,
    std::shared_ptr<const match_audit::ServerMatchRevertService> serverMatches = nullptr,
    SubtitleLinkHooks subtitleLinks = {});

// The Undo of the notice that follows a removal from the library: the
// removal's entries go onto the same queue as every other undo, so it waits
// for an undo already running and the next one sees what it put back.
LibraryRemovalUndo libraryRemovalUndo(std::shared_ptr<LibraryDatabase> database,
                                      std::shared_ptr<LibraryRemoval> libraryRemoval);

}  // namespace vlx
