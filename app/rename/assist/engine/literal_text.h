#pragma once

#include <QString>

namespace vlx {

// Texts a user typed (or named by example) that suggested rules must treat as
// plain text.

// The text as a rename-rule pattern that matches exactly it: every character
// with a meaning in a pattern (\ ^ $ . | ? * + ( ) [ ] { }) gets a backslash.
QString escapeRegexLiteral(const QString& text);

// Whether the text holds a brace. Replacements and templates read braces as
// placeholders and have no way to write one literally, so such a text cannot
// be put into them as it stands.
bool holdsTemplateBrace(const QString& text);

}  // namespace vlx
