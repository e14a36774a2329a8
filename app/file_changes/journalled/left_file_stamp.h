#pragma once

// What a Track Record entry keeps of the file its change left at its target,
// so that an undo moves that file back and never another one that took the
// name since: written with every entry the journalled operation records.

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/platform/file_ops/file_identity.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// The member of an entry's details that holds the stamp.
inline constexpr char kLeftFileDetailsKey[] = "leftFile";

// Adds to the details of each entry whose undo moves its file back (a rename,
// a move, a trash move...) or takes away the file it made (a conversion's
// result, a photo's copy) the stamp of what is at its target now. An entry
// already stamped, whose details are not a JSON object, or whose target holds
// nothing, is left as it is.
void stampLeftFiles(std::vector<TrackRecordEntry>& entries);
// The same for one entry a writer saves itself, whatever its type.
void stampLeftFile(TrackRecordEntry& entry);

// The stamp as the JSON object entries keep under "leftFile" (device number,
// file system identifier, inode, size, modification time), for an entry that
// names several files and keeps one for each.
QString leftFileStampJson(const FileStamp& stamp);

// The stamp an entry's details hold; none for an entry written before stamps
// were kept, or one whose stamp is spoilt. A stamp written before stamps
// kept the file system's identifier has none (0).
std::optional<FileStamp> leftFileStampOf(const std::optional<QString>& details);

// Why what is at `path` is not the file the stamp tells, as the end of a
// sentence ("… so nothing was moved" is the caller's); none when it is. On
// the stamp's file system (told by `FileIdentity`'s rule, so a drive plugged
// back under another device number is still its own) the identity, the size
// and the modification time must agree (an inode is soon given to the next
// file made); elsewhere, where no identity survives, the size and the
// modification time.
std::optional<QString> unlikeLeftFile(const QString& path, const FileStamp& stamp);

// The active entries whose stamp tells the file at `path` (`unlikeLeftFile`
// finds nothing against it): every entry that names that file, by whatever
// path it reached it. Read just before the program gives the file a new
// identity (its content rewritten, or copied to another volume).
DbResult<std::vector<qint64>> entriesNamingFile(DbSession& session, const QString& path);
// Writes the stamp of what is at `path` now into the entries `ids`, in
// place of the stamp each held, so that their undos know the file the
// program's own later change left there. An entry no longer active, or
// whose details are not an object, is left as it is.
DbResult<void> renewLeftFileStampsIn(DbSession& session, const std::vector<qint64>& ids, const QString& path);

// The member of a step's details that names the entries whose stamps its
// record renews: the journal's bookkeeping, never an entry's.
inline constexpr char kRenewsStampsDetailsKey[] = "renewsStamps";

// A step's details that also name the entries whose stamps its record
// renews, so that the start after a kill renews them too.
std::optional<QString> detailsRenewingStamps(const std::optional<QString>& details, const std::vector<qint64>& ids);

// At the start after a kill, for a step found done whose record the kill cut
// off: the entries its details name (a rewrite), or, for a copy to another
// volume, the active entries whose stamp is the identity and size the
// journal holds of its source, get the stamp of what is at its target now.
DbResult<void> renewStampsOfRecoveredStepIn(DbSession& session, const FileOpJournalEntry& step);

}  // namespace vlx
