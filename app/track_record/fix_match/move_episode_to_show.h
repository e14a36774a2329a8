#pragma once

#include "app/core/clock.h"

#include <QString>

#include <optional>

namespace vlx {

class LibraryDatabase;
class PathAccessGuard;

// The show an episode file moves into: the folder of that show's files, its
// name and its series ids (none keeps the episode's own ids).
struct MoveToShowTarget {
    QString showFolder;
    QString showName;
    std::optional<qint64> tvdbId;
    std::optional<qint64> tmdbId;
};

struct MoveToShowOutcome {
    bool moved = false;     // the file is in the target show now
    QString message;        // why nothing moved, or why the moved file's row kept its old show
    bool undoable = false;  // the Track Record entry of the move was written
    QString newPath;        // where the file is now, when it moved

    bool operator==(const MoveToShowOutcome&) const = default;
};

// The Track Record "move" entry of a move to another show carries, besides
// the file's paths, what undo needs to put the episode back as it was:
// {"moveToShow": {"episodeId", "before": {column: value}, "wrote": {column:
// value}, "createdFolders": [folders made for the move, outermost first]}}.
inline constexpr const char* kMoveToShowDetailsKey = "moveToShow";
inline constexpr const char* kMoveToShowSource = "Move to show";

// Where an episode file goes inside `showFolder`: "Season NN/<name>" (two
// digits at least) when the season is known, else directly in the folder.
QString moveToShowTargetPath(const QString& fileName, std::optional<int> season, const QString& showFolder);

// Whether the two paths (or, for one that does not exist yet, its nearest
// existing folder) are on the same file system, by device number.
bool isSameDevice(const QString& a, const QString& b);

// Moves one episode's file into another show's folder and files the row under
// that show. Refuses, changing nothing, when the row is gone, the file is
// missing, either place is outside the library folders (`guard`, when active),
// the file is already there, anything holds the target name, or the target is
// on another file system. Never replaces a file. The move is journalled before
// the disk step; right after it `followRename` moves the subtitle and
// other sidecars along and writes, in one transaction, the Track Record
// entries (the file's with the row's earlier identity and the folders made),
// the row's new path, name and identity and the journal's closing, then the
// audit line ("type" "episode", "toShow"). When that transaction fails the
// files go back (nothing moved, the failure in `message`); only a file that
// cannot go back stays moved, its row's path following it under the old show
// and its steps left for the next start to record. Blocking (disk and
// database): worker thread.
MoveToShowOutcome moveEpisodeToShow(LibraryDatabase& database, qint64 episodeId, const MoveToShowTarget& target,
                                    const PathAccessGuard* guard, const Clock& clock = SystemClock::instance());

}  // namespace vlx
