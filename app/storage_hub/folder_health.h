#pragma once

#include "app/catalog/integrity/integrity_status.h"
#include "app/db/db_error.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

class DbSession;

// One folder of the library as the organisation page sums it up.
struct FolderHealth {
    QString folder;         // as first met, final separator kept when the rows had it
    QString relativePath;   // below its root without leading separators; empty for the root itself;
                            // the whole folder when no root holds it
    qint64 files = 0;       // episode and film rows directly in the folder
    qint64 problems = 0;    // of those, rows whose integrity check flagged the file
    qint64 deviations = 0;  // files in the folder that break the naming rules

    bool operator==(const FolderHealth&) const = default;
};

// The folders of one root, by relative path; a root of none gathers the
// folders outside every root.
struct RootFolderHealth {
    std::optional<QString> root;
    std::vector<FolderHealth> folders;

    bool operator==(const RootFolderHealth&) const = default;
};

// One entry per root that holds a folder, in the roots' order, then the
// folders outside every root when there are any.
using LibraryFolderHealth = std::vector<RootFolderHealth>;

struct FolderFileCounts {
    qint64 files = 0;
    qint64 problems = 0;
};

// Per folder text (the file path up to and with its last separator), the
// episode and film rows it holds directly and how many of them the integrity
// check flagged. One grouped query per table; a folder with episodes and
// films gets one entry. A path in POSIX style splits at "/" only, since "\"
// is an ordinary letter of a Linux file name.
DbResult<std::map<QString, FolderFileCounts>> folderIntegrityCounts(DbSession& session);

// The key by which two folder texts are one folder: a Windows path with "/"
// for "\", trailing separators dropped (a drive root keeps its own) and its
// letter case folded; a POSIX path with trailing "/" dropped and its letter
// case kept, as /media/TV and /media/tv are two folders here.
QString folderHealthKey(const QString& folder);

// Groups the counts and the deviating files' paths under the roots: a folder
// belongs to the root with the longest key that is the folder or holds it
// (the first in root order on a tie).
LibraryFolderHealth buildFolderHealth(const std::map<QString, FolderFileCounts>& counts,
                                      const QStringList& deviationPaths, const QStringList& rootPaths);

// A library file whose integrity check found a problem.
struct IntegrityIssue {
    QString filePath;
    QString fileName;
    IntegrityStatus status = IntegrityStatus::unknown;  // one of the three flagged statuses
    std::optional<QString> detail;

    bool operator==(const IntegrityIssue&) const = default;
};

// The flagged episodes, then the flagged films, each table read up to
// kIntegrityIssueLimit rows.
inline constexpr int kIntegrityIssueLimit = 500;
DbResult<std::vector<IntegrityIssue>> integrityIssues(DbSession& session);

}  // namespace vlx
