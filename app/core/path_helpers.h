#pragma once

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

// Whether each path exists, in input order. The paths are checked in chunks
// of 1000, each on a worker thread, one chunk after another, so a long list
// never holds one thread for long.
std::vector<bool> pathsExist(const QStringList& paths);

}  // namespace vlx
