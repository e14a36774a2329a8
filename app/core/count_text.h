#pragma once

#include <QString>

namespace vlx {

// A whole number in decimal with a comma between groups of three digits:
// 1234567 gives "1,234,567", -1234 gives "-1,234".
QString groupDigits(qint64 value);

// The line under a searchable list. `shown` rows are drawn, `matches` rows
// match the search, `total` rows exist without a search; `searching` says
// whether a search text is set.
QString resultCountText(qint64 shown, qint64 matches, qint64 total, bool searching);

}  // namespace vlx
