#pragma once

#include "app/base/result.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// The exclusive upper bound of the texts that begin with `prefix`: the prefix
// followed by U+10FFFF, the highest code point. Range queries select the rows
// under a folder as values >= prefix and < prefixUpperBound(prefix); this holds
// in UTF-8 byte order too (SQLite's BINARY collation), also for names whose
// next character lies outside the Basic Multilingual Plane.
QString prefixUpperBound(const QString& prefix);

// The path with its last component in the letter case that the file system
// stores, found by resolving the path (links followed). The path is returned
// unchanged when the names differ by more than letter case, when they already
// agree, and on any error (a missing file, for one). Touches the disk: call it
// off the UI thread.
QString resolveOnDiskCase(const QString& path);

// Carries a related path (a sidecar, a thumbnail) along with a moved file:
// when `path` sits in the folder of `oldPath`, its file name in the folder of
// `newPath` (nothing when `newPath` is empty); any other path comes back
// unchanged apart from normalisation.
std::optional<QString> followFolderMove(const QString& path, const QString& newPath, const QString& oldPath);

// Whether a file is at each path, in input order; a folder there is no file.
// Background jobs hold thousands of rows: the paths are asked a slice of
// kFileExistenceSliceSize at a time, each slice on a one-off worker thread,
// one slice after another. A path the system cannot answer for (permission,
// an I/O error, a loop of links, a share that went away) fails the whole
// call with why, since neither answer would be safe; there is no partial
// answer. Blocking.
inline constexpr qsizetype kFileExistenceSliceSize = 1000;
[[nodiscard]] Result<std::vector<bool>> checkFilesExist(const QStringList& paths);

}  // namespace vlx
