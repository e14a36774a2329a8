#pragma once

#include <QString>

namespace vlx {

// The extension of a file name as a path's is taken: the part of the last
// path segment from its last "." on, dot included; none when the segment has
// no dot or its only dot is its first character.
QString fileNameExtension(const QString& name);

// The name without fileNameExtension.
QString fileNameStem(const QString& name);

// The last step of every name the rename engine generates, and of any other
// code that turns rules, templates or outside text into a file name: a name
// that came out unchanged stays as it is; any other passes sanitizeFileName
// (no "/", "\", NUL, control or other forbidden characters, no "." or "..",
// at most 255 UTF-8 bytes with the extension kept). A result that leaves
// nothing before its extension (empty, ".mkv", "..") is no name: the
// original comes back, so a rule can never empty a file's name or reach
// outside its folder.
QString finishGeneratedName(const QString& generated, const QString& original);

}  // namespace vlx
