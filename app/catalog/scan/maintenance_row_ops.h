#pragma once

#include "app/db/db_error.h"
#include "app/db/queries/path_maintenance.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <tl/expected.hpp>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vlx {

class DbSession;
class ScanFileSystem;

// A missing row may be removed this long after it was scheduled.
inline constexpr qint64 kRemovalGraceDays = 15;

// Home media rows marked missing, then back, in one transaction; yields (missing, back).
DbResult<std::pair<int, int>> markHomeMediaMissingAndBack(DbSession& session, const std::vector<qint64>& missingIds,
                                                          const std::vector<qint64>& backIds);
// Every missing episode and film without a due time gets now + 15 days.
DbResult<int> scheduleAllMissingForRemoval(DbSession& session, const QDateTime& now);
// The chosen rows are marked missing with the due time now + 15 days.
DbResult<int> scheduleMissingForRemoval(DbSession& session, const std::vector<qint64>& episodeIds,
                                        const std::vector<qint64>& filmIds, const QDateTime& now);

// The subtitle facts of a row that Smart Purge re-pointed, before it is saved.
template <class Row>
void setMovedRowSubtitle(Row& row, bool hasSubtitle, const std::optional<QString>& language,
                         const std::optional<QString>& path) {
    row.hasSubtitle = hasSubtitle;
    row.subtitleLanguage = language;
    row.subtitlePath = path;
}

// Deletes episode rows, then film rows, 500 ids a statement, in one transaction.
DbResult<int> deleteStaleRows(DbSession& session, const std::vector<qint64>& episodeIds,
                              const std::vector<qint64>& filmIds);

// Where the unreachable-folders banner's "Manage folders" leads, given the
// labels text of each unreachable folder ("Library folder, Backup folder" for
// a folder with both uses): "storageBackups" when one of them is the backup
// folder alone, else "library".
QString manageFoldersCategory(const QStringList& folderLabels);

// Where missing files may have gone: lower-case file name to path (the last
// met), how many files carry each name, and size to paths.
struct MoveCandidateIndex {
    std::map<QString, QString> byName;
    std::map<QString, int> nameCount;
    std::map<qint64, QStringList> bySize;
};
// Lists the folders (links not followed, unreadable ones skipped) for video
// files safe to handle; a given folder that is not there adds nothing.
MoveCandidateIndex searchMoveCandidates(const ScanFileSystem& fileSystem, const QStringList& folders,
                                        const QSet<qint64>& sizes);
// The listing filters around a missing file: a file beside it must carry its
// extension exactly; a file of equal size its extension in any case.
bool qualifiesBesideMissingFile(const QString& candidate, const QString& missingPath);
bool qualifiesBySize(const QString& candidate, const QString& missingPath);

// The folders the integrity passes leave alone: the entries of the setting
// (comma separated, trimmed, lower-cased) and the fixed download folders.
// Only the part of a path below its library root counts, so that a library
// kept under a folder of such a name (a "tmp" folder) is still checked;
// outside every root only the file's own name does.
class IntegrityFolderExclusion {
public:
    IntegrityFolderExclusion(const QString& settingText, const QStringList& libraryRoots);
    // A file in an excluded folder below its root, or named like one itself.
    bool excludes(const QString& filePath) const;
    // Every file directly in `folder` is excluded, whatever its own name.
    bool excludesFilesIn(const QString& folder) const;
    bool excludesName(const QString& name) const;
    // The lower-case folder names, built-in ones included.
    const QSet<QString>& names() const { return names_; }
    // The library roots in canonical form, each with one "/" at its end,
    // the longest first (the innermost root of a path comes first).
    const QStringList& rootPrefixes() const { return rootPrefixes_; }

private:
    QSet<QString> names_;
    QStringList rootPrefixes_;
};

// The file name of a notification payload value: the part after its last
// separator; nothing for an empty value.
std::optional<QString> payloadFileName(const QString& value);

}  // namespace vlx
