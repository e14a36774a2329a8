#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// Where a file went after one recorded change: the later renames and moves of
// the same path, and the later renames of a folder above it, followed to the
// place the file should be now.
struct FollowedPlace {
    QString path;
    // Set when a later change replaced or converted the file there: the file
    // at `path` is not the one the change moved, so it must not be put back.
    std::optional<QString> refusal;
    // The newest later change that moved the file itself (not a folder above
    // it) on the way; none when no later change moved it.
    std::optional<TrackRecordEntry> lastMove;
};

// Built from the entries of one undo run. A change is later than another when
// its entry was written after it: entry ids grow with every entry, while the
// recorded times are whole seconds and one run makes many changes in one.
// Paths are compared exactly: two names that differ only in letter case are
// two files on this system. Only changes that moved the file itself are
// followed; a copy or an extraction made from a file leaves it where it was.
class LaterChangesIndex {
public:
    explicit LaterChangesIndex(const std::vector<TrackRecordEntry>& entries);

    // From `path`, the place reached through the changes written after the
    // entry `undone`, the newest move out of a path first; at most 20 steps.
    FollowedPlace follow(const QString& path, qint64 undone) const;

    // `path` under the names its folders were given after the entry `undone`.
    QString underRenamedFolders(const QString& path, qint64 undone) const;

    // An entry put back in this run is no longer followed.
    void forget(qint64 id);

private:
    std::optional<TrackRecordEntry> nextChange(const QString& path, qint64 after) const;

    QHash<QString, std::vector<TrackRecordEntry>> bySource_;  // newest first
    std::vector<TrackRecordEntry> folderRenames_;             // newest first
    QHash<QString, std::vector<TrackRecordEntry>> replaced_;  // conversions of a file in place
};

// Whether undoing an entry of this type moves a file back.
bool movesAFile(const QString& changeType);

}  // namespace vlx
