#pragma once

#include "app/db/tables/track_record_audit_log.h"
#include "app/track_record/subtitle_link_hooks.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class LaterChangesIndex;
class LibraryDatabase;

// The member of an entry's details that lists the folders its change made
// for the file, outermost first: the undo removes those it leaves empty.
inline constexpr char kMadeFoldersDetailsKey[] = "madeFolders";

// The folders each batch's moves made (kMadeFoldersDetailsKey), by entry, so
// that the undo of a later move of the batch can take away a folder an
// earlier move made for both once the last file leaves it.
class BatchMadeFolders {
public:
    explicit BatchMadeFolders(const std::vector<TrackRecordEntry>& entries);

    // The folders that entries of `entry`'s batch written before it made.
    QSet<QString> madeBefore(const TrackRecordEntry& entry) const;

private:
    struct Made {
        qint64 id = 0;
        QStringList folders;
    };
    QHash<QString, std::vector<Made>> byBatch_;
};

// The folders an entry's details say its change made, outermost first.
QStringList foldersMadeBy(const TrackRecordEntry& entry);

// Moves the file of one recorded rename, move or trash move back to where the
// entry says it was: found through the later changes of the index, checked to
// still be a plain file, never put over anything that holds the name, across
// volumes when it must. The disk step is journalled first; the library rows
// follow it, a trashed file gets its kept library row back (a rejected review
// subtitle's rows through `subtitleLinks`) and its trash note removed, the
// folders the change made (kMadeFoldersDetailsKey) go while they
// are empty, deepest first, and so do the folders above the file's old place
// that `madeByItsBatch` names, from the file's folder up to the first that
// holds anything; the entry is marked undone. None when it was put back,
// otherwise the sentence for the user. Blocking.
std::optional<QString> reverseFileChange(LibraryDatabase& database, const LaterChangesIndex& index,
                                         TrackRecordEntry& entry, const QSet<QString>& madeByItsBatch = {},
                                         const SubtitleLinkHooks& subtitleLinks = {});

// Where an entry's file goes back to: its old path, spelled as its old name
// was when only the letter case of that name differs.
QString placeToRestoreTo(const TrackRecordEntry& entry);

}  // namespace vlx
