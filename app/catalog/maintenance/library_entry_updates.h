#pragma once

#include "app/db/db_error.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vlx {

class DbSession;
class ScanFileSystem;

// The two tables of library entries that maintenance judges one by one.
enum class LibraryEntryTable { episodes, movies };

// Each change below touches only its own columns, and only while the row
// still has the path it was read with: a rename or a scan that changed the
// row in the meantime wins, and the change yields false.

// The file is back: the missing mark and the removal due time go.
DbResult<bool> clearMissingMarks(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath);
// The file was not found: the entry is marked missing (its due time stays).
DbResult<bool> markEntryMissing(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath);
// Deletes the entry when it is still marked missing and due at or before `moment`.
DbResult<bool> deleteEntryDueBy(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath,
                                const QDateTime& moment);
// Deletes the entry.
DbResult<bool> deleteEntryAt(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath);

// Where a re-pointed entry now lives and the subtitle that goes with it.
struct EntryRepoint {
    QString filePath;
    std::optional<QString> displayPath;
    QString fileName;
    bool hasSubtitle = false;
    std::optional<QString> subtitleLanguage;
    std::optional<QString> subtitlePath;
};
// Points the entry at its file's new place and clears its missing marks.
DbResult<bool> repointEntry(DbSession& session, LibraryEntryTable table, qint64 id, const QString& readPath,
                            const EntryRepoint& repoint);

// A re-pointed film whose file now has another name takes the title and year
// that name reads as, as a scan would give a new file, unless a match or the
// user set them (a TMDB id, or "user" as the match's source). Yields whether
// the row changed.
DbResult<bool> retitleFilmFromItsName(DbSession& session, qint64 id, const QString& filePath);

// A re-pointed episode whose file now has another name takes the season,
// episode and episode title that name reads as; its show stays. Skipped when
// the user matched or titled it ("user" as the match's source), or when the
// name reads as no episode. Yields whether the row changed.
DbResult<bool> retitleEpisodeFromItsName(DbSession& session, qint64 id, const QString& filePath);

// retitleEpisodeFromItsName or retitleFilmFromItsName, by the row's table.
DbResult<bool> retitleEntryFromItsName(DbSession& session, LibraryEntryTable table, qint64 id, const QString& filePath);

// Whether an episode row other than `episodeId`, or a film row other than
// `movieId`, has `path` and is not marked missing. An absent id excludes nothing.
DbResult<bool> isPathIndexedElsewhere(DbSession& session, const QString& path, std::optional<qint64> episodeId,
                                      std::optional<qint64> movieId);

// The subtitle facts of an entry whose video now lives at `newVideoPath`:
// the first subtitle file beside it; else, when the old subtitle file is
// gone, none; else the facts as they were.
struct SubtitleFacts {
    bool hasSubtitle = false;
    std::optional<QString> language;
    std::optional<QString> path;
};
SubtitleFacts relinkSubtitleSidecar(const ScanFileSystem& fileSystem, const QString& newVideoPath,
                                    const SubtitleFacts& current);

}  // namespace vlx
