#pragma once

#include <QString>

#include <optional>

namespace vlx::updates {

// The order of tool and application versions ("7.1", "7.1.2-rc.1",
// "6.1+build5"). The numeric parts are the text before the first "+" or "-",
// split at ".", each piece's digits read as a number (0 when it has none).
// Equal numeric parts are decided by the pre-release (after the first "-")
// only when both versions are plain dotted numbers; build metadata after "+"
// never counts.
bool isNewerVersion(const QString& a, const QString& b);

// -1, 0 or 1: an empty pre-release (a release) is above any other; dotted
// identifiers compare numerically when both are numbers, a number below a
// word, words by character code, and more identifiers above fewer.
int comparePrerelease(const QString& x, const QString& y);

// True when `version` is the blocked one: the same text, or, when both hold a
// digit, equal in the version order. An empty blocked text blocks nothing.
bool isBlockedVersion(const QString& version, const std::optional<QString>& blocked);

// Newer by numeric parts alone: pre-release and build suffixes play no part,
// so 2.0.0-beta and 2.0.0 are equal.
bool isNewerNumericVersion(const QString& a, const QString& b);

// The version a feed item is compared with: the text before the first "+" or
// "-", trimmed ("1.4.0-beta.2+99" gives "1.4.0").
QString comparisonVersion(const QString& version);

}  // namespace vlx::updates
