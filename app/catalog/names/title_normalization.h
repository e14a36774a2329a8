#pragma once

#include <QString>

namespace vlx {

// Full-width forms U+FF01..U+FF5E folded onto ASCII, the ideographic space onto a space.
QString foldFullWidth(const QString& text);

// The lower-cased words of a title separated by single spaces (letters, marks and digits of
// any script form words; everything else separates).
QString titleWordsKey(const QString& text);

// The equality and grouping key of show, film and folder names: folded, lower-cased, without
// a leading article, "&" and "+" read as "and", common abbreviations expanded, and the words
// joined without spaces ("The Dr. Who & Friends" -> "doctorwhoandfriends"). Empty when the
// name holds no letter or digit.
QString titleComparisonKey(const QString& text);

}  // namespace vlx
