#pragma once

#include "app/core/path_style.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {


// One problem of a watched folder, as the storage-health service lists it.
struct StorageProblem {
    QString folderPath;
    PathStyle pathStyle = PathStyle::Posix;
    QString canonicalPath;               // without a trailing separator (except a root)
    QString canonicalPathWithSeparator;  // the same, ending in the style's separator

    // A problem record for a folder, with its canonical forms filled in.
    static StorageProblem forFolder(const QString& folderPath, PathStyle style);
};

// The path made absolute (posix only), with "." and ".." resolved and
// separators unified in the style; lower-cased in the Windows style.
QString canonicalizeInStyle(const QString& path, PathStyle style);

// The first problem whose folder holds the path (the folder itself or anything
// below it); nothing when the path is empty or no problem applies. A folder
// whose name merely begins with the problem folder's name does not match.
std::optional<StorageProblem> storageProblemForPath(const QString& path, const std::vector<StorageProblem>& problems);

}  // namespace vlx
