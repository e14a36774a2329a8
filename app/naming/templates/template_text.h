#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace vlx {

// Text pieces of the template language. Lengths and positions count code
// points, so a cut never splits a surrogate pair (a lone surrogate counts as
// one).

qsizetype codePointCount(QStringView text);
// The first `count` code points (all of them when there are fewer).
QString leftCodePoints(const QString& text, qint64 count);
// The last `count` code points (all of them when there are fewer).
QString rightCodePoints(const QString& text, qint64 count);
// At most `length` code points from code point `start` (0-based); empty when
// start is not below the length.
QString midCodePoints(const QString& text, qint64 start, qint64 length);
// The text with zeros in front until it has `width` code points.
QString padWithZeros(const QString& text, qint64 width);

// The words, split at single spaces, with an upper-case first letter and a
// lower-case rest; the small words a, an, the, and, but, or, nor, for, yet,
// so, in, on, at, to, by, of, vs, is are lower case unless first or last.
// Unlike the preset naming's titleCase, which keeps the rest of each word as
// typed ("NASA"), this lower-cases it: "STAR  wars" gives "Star  Wars".
QString toTitleCase(const QString& text);

// The name of a folder above a file: level 1 (or 0) is the folder that holds
// the file, each further level one folder up, the climb stopping at the root.
// Both "/" and "\" separate folders. Empty without a path.
QString parentFolderName(const std::optional<QString>& filePath, qint64 level);

// The text without every character that is not an ASCII letter or digit, an
// underscore, white space, a dot or a hyphen.
QString keepPlainFileCharacters(const QString& text);

}  // namespace vlx
