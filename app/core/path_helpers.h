#pragma once

#include <QString>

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

}  // namespace vlx
