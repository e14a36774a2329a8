#pragma once

#include <QString>

#include <optional>

namespace vlx {

// Cleaning of text that comes from outside (file names, service answers,
// typed titles, notification texts) before it is shown, stored or sent.
// Every length here counts Unicode code points: a character outside the Basic
// Multilingual Plane counts once and is never cut in half.

// Removes control characters (tab, line feed and carriage return stay) and
// invisible formatting marks (zero-width characters, direction marks,
// embeddings, overrides, isolates, the byte-order mark); then cuts to
// `maxLength` when given; then, unless `trim` is false, trims white space.
QString stripInvisibleCharacters(const QString& text, std::optional<int> maxLength = std::nullopt, bool trim = true);

// The first `maxLength` code points; the empty text when `maxLength` is below 1.
// Nothing is appended.
QString truncateText(const QString& text, int maxLength);

// Line-break characters become spaces; other controls, invisible marks, emoji
// and pictographs are removed.
QString stripEmojiAndControls(const QString& text);

// A single-line display text of at most `maxLength` code points: emoji and
// controls removed, white-space runs collapsed to one space, trimmed.
QString sanitizeDisplayText(const QString& text, int maxLength = 200);

}  // namespace vlx
