#pragma once

#include <QString>

#include <optional>

namespace vlx {

// A number read loosely from a text: the whole trimmed text when it is a
// decimal number (sign, fraction and exponent allowed), otherwise the first
// run of digits and dots with an optional leading minus ("1080p" gives 1080,
// "-3 dB" gives -3); none when that run is not a number ("v1.2.3") or there
// is none.
std::optional<double> parseLooseNumber(const QString& text);

// Compares two expanded texts by a condition operator ("eq", "neq",
// "contains", "startsWith", "endsWith", "matches", "gt", "gte", "lt",
// "lte"); any other operator holds when the left text is not empty.
bool compareConditionValues(const QString& op, const QString& left, const QString& right);

// Whether a rule's file filter lets the rule run on a file name (with its
// extension): an empty filter always does; otherwise the filter must be found
// in the name without regard to letter case. A filter that cannot be used
// lets nothing through, so a broken filter never widens a rule to every file.
bool fileFilterAllows(const QString& filter, const QString& fileName);

}  // namespace vlx
