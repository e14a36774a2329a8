#pragma once

#include "app/db/db_error.h"
#include "app/db/tables/library_media_items.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;
class LibraryDatabase;
class ScanStorageHealth;

// Deletes the row with the id from its own table only; yields 0 or 1. A row
// of another kind that happens to have the same id is never touched. (Home
// media items: deleteLibraryMediaItem of the database's queries.)
DbResult<int> deleteLibraryEpisode(DbSession& session, qint64 id);
DbResult<int> deleteLibraryMovie(DbSession& session, qint64 id);

// A chosen library item: an episode, a film or a Home media item.
enum class LibraryItemKind { episode, movie, media };
struct LibraryItemChoice {
    qint64 id = 0;
    LibraryItemKind kind = LibraryItemKind::episode;
};

// What the removal of one chosen item works with.
struct RemovalTarget {
    LibraryItemKind kind = LibraryItemKind::episode;
    qint64 id = 0;
    QString filePath;
    QString fileName;
    std::function<DbResult<int>(DbSession&)> deleteRow;
    QString auditDetails;  // JSON text: type, showName / title / mediaType, batch
};
// The targets of the rows found, sorted by path across kinds.
DbResult<std::vector<RemovalTarget>> buildRemovalTargets(DbSession& session,
                                                         const std::vector<LibraryItemChoice>& selection,
                                                         const QString& batch);

// What Smart Purge concluded about an entry whose file was not at its path.
enum class SmartPurgeStatus { moved, renamed, missing };

// A missing library file that Smart Purge found, possibly at a new place.
struct SmartPurgeFinding {
    QString kind;  // "episode" or "movie"
    qint64 id = 0;
    QString filePath;
    std::optional<QString> newPath;  // canonical; nothing for a missing file
    QString oldFileName;
    std::optional<QString> newFileName;  // as stored on disk
    SmartPurgeStatus status = SmartPurgeStatus::missing;

    bool operator==(const SmartPurgeFinding&) const = default;
};

// Where a row re-pointed at `newPath` lives: the canonical path, the file
// name in the letter case stored on disk, and the display path (its folder
// kept when the file stayed in the same folder). Touches the disk.
struct RepointedPlace {
    QString path;
    QString name;
    std::optional<QString> displayPath;
};
RepointedPlace repointedPlace(const QString& newPath, const std::optional<QString>& oldDisplay, const QString& oldPath);
// Points the row at the file's new place (`relink`) or deletes it; yields
// whether the library changed. A row whose storage cannot be reached is never
// deleted. Blocks on the database and the storage check.
DbResult<bool> applySmartPurgeFinding(LibraryDatabase& database, ScanStorageHealth& storage,
                                      const SmartPurgeFinding& finding, bool relink,
                                      const std::function<void()>& refreshStatsCache = {});

// Turns Home media items back into episode or film rows and deletes the Home
// rows, in one transaction: a file moved there from TV Shows or Movies comes
// back as its snapshot kept it, any other as a scan of its root would file
// it (the root's kind, else its name and the folders below the root). Yields
// the number moved.
DbResult<int> moveHomeItemsToLibrary(DbSession& session, const std::vector<LibraryMediaItem>& items,
                                     const QDateTime& now);

// The notice after a batch of integrity checks.
struct IntegrityBatchNotice {
    QString title;
    QString body;
    bool warning = false;

    bool operator==(const IntegrityBatchNotice&) const = default;
};
IntegrityBatchNotice integrityBatchNotice(int checked, int failed, const std::optional<QString>& extraSentence);

}  // namespace vlx
