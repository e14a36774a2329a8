#pragma once

// The steps that the undos of files made or rewritten from a file share:
// trash moves without a Track Record entry of their own, moving a kept file back without ever replacing a name,
// marking entries undone, and the library rows of a converted file.

#include "app/db/db_error.h"
#include "app/db/tables/track_record_audit_log.h"

#include "app/base/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class JournalledFileOp;
class LibraryDatabase;

// The paths of every library root; empty when they cannot be read (the trash
// then goes beside the file).
QStringList libraryRootPathsOf(LibraryDatabase& database);

// Whether anything (a file, a folder, a link even when it points nowhere) has the name.
bool existsAtAll(const QString& path);
// Whether a regular file (not a link) is at the path.
bool isPlainFileAt(const QString& path);
// Why the file at the entry's target is not the one its change made there
// (another file saved under its name since), as the sentence of the refusal;
// none when it is, or when the entry was written before entries kept what
// their file is.
std::optional<QString> notTheFileItMade(const TrackRecordEntry& entry);

// Moves the file into its root's trash beside a trash note as a journalled
// step without a Track Record entry: the undo that calls it records the
// change. The trashed path, none when no file is there, or the error.
Result<std::optional<QString>> moveProductToTrash(LibraryDatabase& database, const QString& path,
                                                                 const QStringList& rootPaths,
                                                                 std::optional<qint64> itemId = {});

// Removes "<trashed>.meta.json"; a failure is only logged.
void removeTrashNote(const QString& trashed);

// Moves the kept file to `place` as a journalled step of the undo of
// `undone`: its folder made, the name never replacing anything, across
// volumes with a verified copy; its record marks `undone` undone with the
// library rows following and the rows at `place` describing the original
// again (`repointConvertedRowsIn`), so that a kill after the move settles as
// that undo. None when it moved, otherwise why not.
std::optional<QString> moveKeptFileBack(LibraryDatabase& database, const TrackRecordEntry& undone, const QString& kept,
                                        const QString& place);
// The same move as one step of the caller's change (`stepDetails` naming the
// entry it undoes, `undoStepDetails`), recording nothing: the caller records
// it with its other steps. With `inPlaceOf`, where the file that held
// `place` until the undo is now (the converted file in the trash), the
// entries that name that file get the kept file's stamp with the record
// (`JournalledFileOp::takeInPlaceOf`).
std::optional<QString> takeKeptFileBack(JournalledFileOp& change, const QString& stepDetails, const QString& kept,
                                        const QString& place, const std::optional<QString>& inPlaceOf = std::nullopt);

// The trash entry of an original that the start after a kill sent to the
// trash from its set-aside name, before the replacement `entry` that set it
// aside was recorded (its entry then comes from the recovery, "recovered" in
// its details): the newest one not undone whose file is still there under the
// original's name. None for an entry written by the replacement itself.
std::optional<TrackRecordEntry> recoveredSetAsideInTrash(const std::vector<TrackRecordEntry>& entries,
                                                         const TrackRecordEntry& entry);

// Marks the entries undone with one time, in one transaction; entries
// already undone keep their time. The time written.
DbResult<QDateTime> markEntriesUndone(LibraryDatabase& database, const std::vector<qint64>& ids);

// In the caller's transaction, the library rows of the converted file now
// describe the original at `original` (`originalSize` bytes) again: pointed
// at it with its size, and the facts read from the converted file (codecs,
// tracks, hashes, quality) cleared so the background readers take them from
// the original afresh. When the original has its own row, that one is kept
// and the converted file's row goes.
DbResult<void> repointConvertedRowsIn(DbSession& session, const QString& converted, const QString& original,
                                      qint64 originalSize);

// Removes the episode, film and media-item rows of the path. Errors are logged.
void removeCopyRows(LibraryDatabase& database, const QString& path);

// Removes the folder of `path` when it is an "_originals" folder left empty.
void removeEmptyArchiveFolder(const QString& path);

}  // namespace vlx
