#pragma once

#include "app/db/db_error.h"
#include "app/file_changes/path_parts.h"  // parentFolderOf, which groups the files by folder
#include "app/naming/routines/naming_deviation.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

struct ComplianceResult;
class DbSession;
class LibraryDatabase;
struct UnreadableRow;

// How many library files sit directly in one folder, and how many of them the
// integrity check found damaged.
struct FolderFileCount {
    QString folder;
    int files = 0;
    int damaged = 0;
};

// One folder that holds library files. Files count for the folder they sit
// in directly, never for the folders above it.
struct FolderMapFolder {
    QString path;          // as stored, trailing separators removed
    QString relativePath;  // below its root; empty for the root itself; the whole path outside every root
    int files = 0;
    int damaged = 0;
    int nameIssues = 0;

    bool hasIssues() const { return damaged > 0 || nameIssues > 0; }
    bool operator==(const FolderMapFolder&) const = default;
};

// A library root with its folders, sorted by relative path without regard to
// case; the group of folders outside every root has no root path.
struct FolderMapRoot {
    std::optional<QString> rootPath;
    std::vector<FolderMapFolder> folders;

    int nameIssueSum() const;
    int damagedSum() const;
};

// The library's folders by root, in the order of the roots, then the folders
// outside every root; roots without folders are left out.
struct FolderMap {
    std::vector<FolderMapRoot> roots;
    int totalNameIssues = 0;
    int totalDamaged = 0;
};

// A damaged library file, as the integrity check left it.
struct DamagedFile {
    QString path;
    QString fileName;
    QString status;
    QString detail;

    bool operator==(const DamagedFile&) const = default;
};

// The form two folder texts are compared in: canonical, letter case kept, so
// "Show" and "show" stay two folders.
QString folderKey(const QString& folder);

// The deviations of the latest naming check without the files on the
// file-name ignore list (keys of FileNameIgnoreStore::pathKey); empty while
// there is no result.
std::vector<NamingDeviation> currentNameIssues(const ComplianceResult* result, const QSet<QString>& ignoredKeys);
// The deviations that the ignore list hides, for the view that shows them on request.
std::vector<NamingDeviation> ignoredNameIssues(const ComplianceResult* result, const QSet<QString>& ignoredKeys);

// Groups the per-folder counts and the name issues by folder and places each
// folder under the innermost root that holds it.
FolderMap buildFolderMap(const std::vector<FolderFileCount>& counts, const std::vector<NamingDeviation>& nameIssues,
                         const QStringList& rootPaths);

// The file and damaged counts of every folder that holds episode or film rows.
DbResult<std::vector<FolderFileCount>> countFilesPerFolder(DbSession& session);

// The folder map over the database's rows and roots. Blocking.
DbResult<FolderMap> loadFolderMap(LibraryDatabase& database, const std::vector<NamingDeviation>& nameIssues);

// The unreadable rows whose status names damage: a fingerprint that no longer
// matches, a broken structure, or a file that is gone.
std::vector<DamagedFile> damagedFilesOf(const std::vector<UnreadableRow>& rows);
// The damaged files among the rows the unreadable list reads. Blocking.
DbResult<std::vector<DamagedFile>> loadDamagedFiles(LibraryDatabase& database);

}  // namespace vlx
