#pragma once

#include <QString>

namespace vlx {

// Title case by language: the first word, the last word and every word outside the language's
// small-word set get an upper-case first character (the rest kept as written); the small words
// in between are written in lower case. Words are split at single spaces. The code is cut at
// "-" or "_" ("en-GB" -> "en"); an empty or unknown code uses the English set.
QString titleCase(const QString& text, const QString& languageCode = QStringLiteral("en"));

// A text usable as a Windows file name: control characters, \ / : * ? " < > | and the
// characters of extraRemoved taken out, repeated spaces and dots collapsed, spaces before a
// closing bracket removed, trimmed and without leading dots.
QString sanitizeFileName(const QString& text, const QString& extraRemoved = {});

}  // namespace vlx
