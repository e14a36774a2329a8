#pragma once

#include "app/trash/trash_settings.h"  // isTrashEnabled, trashRetentionDays

#include <nlohmann/json.hpp>
#include "app/base/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

class Clock;
class JournalledFileOp;
class LibraryDatabase;
class SettingsStore;

// The folder of a library root (or of a file outside every root) that holds
// the trash, and the ending of the sidecar written beside each trashed file.
inline const QString kTrashFolderName = QStringLiteral(".vlx-trash");
inline const QString kTrashSidecarSuffix = QStringLiteral(".meta.json");
// Whether a file below a trash folder is the program's own rather than a
// trashed file: a trashed file's note, or the temporary a note was written
// into when a kill cut the write off.
bool isTrashNoteFile(const QString& path);

// What a delete does with a file: move it to the trash, or remove it for good.
enum class FileDeleteMode { trash, permanent };
// trash when "trash_enabled" is on (the default), permanent when it is off.
FileDeleteMode fileDeleteMode(const SettingsStore& settings);

struct TrashMoveOptions {
    QString batchId;  // empty: none
    std::optional<qint64> itemId;
    QString originalPath;  // empty: the file's canonical path
    QString source = QStringLiteral("Trash");
    nlohmann::ordered_json extraDetails = nlohmann::ordered_json::object();  // e.g. "libraryRow"
    const Clock* clock = nullptr;                                            // null: the system clock
    // The Track Record entry whose "trashPath" names the file (a move without
    // an entry of its own): it names the trashed path once the move is recorded.
    std::optional<qint64> keptByEntry = std::nullopt;
    // The move (or the delete, with the trash off) is one a recorded change
    // waits for: the start after a kill that cut it off takes it.
    bool finishAfterKill = false;
};

struct TrashedFile {
    QString path;  // where the file is now (trashed path), or the given path after a permanent delete
    FileDeleteMode mode;
    bool recorded = true;  // false when the move stands but its Track Record entry could not be written
};

// A delete that did not happen: the file is still where it was.
struct TrashMoveError {
    QString path;    // the path the caller asked to delete
    QString reason;  // the operating system's or file system's message
    // The trash was off and the permanent delete failed (not a failed move).
    bool permanentDelete = false;
    // "it could not be moved to the trash, so it was left where it is (<reason>)", or for a failed permanent
    // delete "it could not be deleted, so it was left where it is (<reason>)".
    QString text() const;
};

// "<chosen folder>/.vlx-trash": the chosen folder is the longest library root
// holding the file (the first of equal ones), else the file's own folder.
// Paths compare in their own style (POSIX: exactly, case kept).
QString trashFolderFor(const QString& filePath, const QStringList& rootPaths);
// True when a folder above the path's last component is named exactly ".vlx-trash".
bool isInTrashFolder(const QString& path);

// Moves the file at `path` into its trash date folder as one journalled step
// and writes the ".meta.json" sidecar beside it, without a Track Record entry:
// the caller's own records tell the change (`keptByEntry` is pointed at it). The result is the trashed path,
// or nothing (and no error) when no regular file is there. Never replaces a
// name in the trash, never copies: a trash folder on another drive, or a
// trash or date folder that is a link, is an error and the file stays.
// Blocking.
Result<std::optional<QString>> writeTrashSidecar(LibraryDatabase& database, const QString& path,
                                                                const QStringList& rootPaths,
                                                                const QString& originalPath = {},
                                                                std::optional<qint64> itemId = {},
                                                                const Clock* clock = nullptr,
                                                                std::optional<qint64> keptByEntry = {});

// Moves the file at `path` into its trash date folder as one step of the
// caller's change and writes its note, recording nothing: the caller records
// the step together with its other steps, and writes the records the move
// means. `stepFacts` joins the step's details, for the start after a kill to
// settle the step as part of the caller's change. The trashed path, or
// nothing (and no error) when no regular file is there. Blocking.
Result<std::optional<QString>> takeTrashStep(JournalledFileOp& change, const QString& path,
                                             const QStringList& rootPaths,
                                             const nlohmann::ordered_json& stepFacts);

// Always moves (whatever "trash_enabled" says), then writes the "trash" Track
// Record entry; the library row the details keep ("libraryRow") leaves the
// library in the same transaction. A failed write leaves the file in the
// trash, its step open for the next start, and comes back as recorded =
// false. Nothing when no file is there. Blocking.
Result<std::optional<TrashedFile>, TrashMoveError> moveToTrash(LibraryDatabase& database, const QString& path,
                                                                     const TrashMoveOptions& options = {});

// moveToTrash when "trash_enabled" is on; otherwise removes the file for good
// as a journalled step (its "libraryRow" leaving the library with it) and
// answers the given path with mode permanent. A failed permanent delete
// comes back as a TrashMoveError with permanentDelete set (its own text).
// Nothing when no file is there. Blocking.
Result<std::optional<TrashedFile>, TrashMoveError> trashOrDelete(LibraryDatabase& database,
                                                                       const SettingsStore& settings,
                                                                       const QString& path,
                                                                       const TrashMoveOptions& options = {});

}  // namespace vlx
