#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/file_op_journal.h"
#include "app/platform/file_ops/file_identity.h"

#include <QFuture>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;

// The kinds of disk step the journal knows.
inline constexpr QLatin1StringView kFileOpRename{"rename"};    // a video renamed or moved on its volume (case-only too)
inline constexpr QLatin1StringView kFileOpSidecar{"sidecar"};  // a file that follows a video
inline constexpr QLatin1StringView kFileOpCascade{"cascade"};  // a derived file renamed after its parent
inline constexpr QLatin1StringView kFileOpMove{"move"};        // a file moved by the mover (may cross volumes)
inline constexpr QLatin1StringView kFileOpFolder{"folder"};    // a folder renamed in place, everything inside with it
inline constexpr QLatin1StringView kFileOpContent{"content"};  // a file rewritten in place (source and target alike)
// A file moved into the trash; its details hold the note and the entry's details.
inline constexpr QLatin1StringView kFileOpTrash{"trash"};
// A trashed file moved back; its details hold the entry's and the trash entry's details.
inline constexpr QLatin1StringView kFileOpTrashRestore{"trash_restore"};
// A file stepping aside under a hidden name for the preserved copy that takes its place.
inline constexpr QLatin1StringView kFileOpSetAside{"set_aside"};
// A preserved copy moved back to its original place; its details name its row and what stepped aside.
inline constexpr QLatin1StringView kFileOpOriginalRestore{"original_restore"};
// A rescued subtitle track given its name beside the kept copy; its details name the copy it came from.
inline constexpr QLatin1StringView kFileOpSubtitleRescue{"subtitle_rescue"};
// A finished temporary subtitle of the program given its new name beside a video (a written or backed-up
// subtitle); its caller's records tell the change.
inline constexpr QLatin1StringView kFileOpSubtitleWrite{"subtitle_write"};
// The same for an NFO file beside a video, or a backup of one.
inline constexpr QLatin1StringView kFileOpNfoWrite{"nfo_write"};
// A video's copy with new tags taking the video's name, once the video went to the trash.
inline constexpr QLatin1StringView kFileOpTaggedCopy{"tagged_copy"};
// A converted photo taking its name beside the photo (or, once the photo stepped aside, the photo's name).
inline constexpr QLatin1StringView kFileOpPhotoCopy{"photo_copy"};
// Whether the step gives a finished temporary file of the program its name beside a video.
inline bool namesProgramFile(QStringView op) {
    return op == kFileOpSubtitleWrite || op == kFileOpNfoWrite || op == kFileOpTaggedCopy || op == kFileOpPhotoCopy;
}
// A file of the program's own (".vlx-partial-…") being made in a folder (source and target: the folder),
// written down before the file is made and open while it may be there under that name.
inline constexpr QLatin1StringView kFileOpPartialFile{"partial_file"};
// A file removed for good (source and target alike); its details name what leaves with it.
inline constexpr QLatin1StringView kFileOpDelete{"delete"};

inline constexpr QLatin1StringView kFileOpIntent{"intent"};
inline constexpr QLatin1StringView kFileOpDone{"done"};
inline constexpr QLatin1StringView kFileOpAborted{"aborted"};

struct FileOpIntent {
    QString op;                      // one of the kinds above
    QString source;                  // the file's path now
    QString target;                  // where it goes
    QString recordSource;            // the Track Record "source" a recovered step is written with
    std::optional<QString> batchId;  // the Track Record batch id of the run
    std::optional<qint64> itemId;    // the media_items row the step belongs to
    std::optional<QString> details;  // JSON text of the Track Record entry's details, or none
    // The source's facts when the caller has just looked, with nothing of its
    // own done to the file since (a planner that listed the folder to write
    // the intent); none: they are looked up as the intent is written.
    std::optional<FileRecordFacts> sourceFacts = std::nullopt;
};

// Creates the journal's table (and its index of open steps) when missing, and
// adds the columns a table written by an older build lacks; runs at every open.
DbResult<void> createFileOpJournal(DbSession& session);

// Writes the intent durably (its own transaction, synced to disk whatever the
// connection's usual setting), with the source's device, inode, size and link
// count (its `sourceFacts`, or else as they are now), BEFORE the caller touches
// the disk. Gives the journal row's id.
DbResult<qint64> journalFileOpIntent(DbSession& session, const FileOpIntent& intent);
DbResult<qint64> journalFileOpIntent(LibraryDatabase& database, const FileOpIntent& intent);
// The same for many steps in ONE synced transaction (all or none), so a run
// that plans several disk steps pays one sync for them; ids in list order.
// The forms taking the database look at the sources and encode the rows on
// the calling thread, leaving the database's thread only the inserts.
DbResult<QList<qint64>> journalFileOpIntents(DbSession& session, const QList<FileOpIntent>& intents);
DbResult<QList<qint64>> journalFileOpIntents(LibraryDatabase& database, const QList<FileOpIntent>& intents);
// The same without waiting: the sources are looked at and the rows encoded on
// the calling thread, then the synced transaction is handed to the database's
// thread; the future gives the ids once it has committed.
QFuture<DbResult<QList<qint64>>> submitFileOpIntents(LibraryDatabase& database, const QList<FileOpIntent>& intents);

// Writes the identity of the synced copy a move across volumes made for step
// `id`, durably like an intent, BEFORE that copy takes the target's name:
// recovery takes the file at the target as the moved file only by it.
DbResult<void> journalFileOpCopy(DbSession& session, qint64 id, const FileIdentity& copy);
DbResult<void> journalFileOpCopy(LibraryDatabase& database, qint64 id, const FileIdentity& copy);

// Closes steps as done: call it inside the transaction that writes their Track
// Record entries and row changes, so both land or neither does.
DbResult<void> markFileOpsDone(DbSession& session, const QList<qint64>& ids);
// The disk step did not happen (taken, refused, failed, source missing).
DbResult<void> markFileOpsAborted(DbSession& session, const QList<qint64>& ids);
DbResult<void> markFileOpsAborted(LibraryDatabase& database, const QList<qint64>& ids);

// The identity the step noted of its source, and of its copy across volumes;
// none when it noted none. Compare them with what is on the disk now only by
// `FileIdentity`'s rule, which holds across a drive plugged back.
std::optional<FileIdentity> journalledSource(const FileOpJournalEntry& step);
std::optional<FileIdentity> journalledCopy(const FileOpJournalEntry& step);

// The steps still open, oldest first.
DbResult<std::vector<FileOpJournalEntry>> openFileOps(DbSession& session);

}  // namespace vlx
