#pragma once

#include <QString>

namespace vlx {

// The order of names in lists that sort without regard to letter case: the
// lower-cased texts compared code unit by code unit. Negative when `a` comes
// first, 0 when they are equal apart from case, positive otherwise.
int compareIgnoringCase(const QString& a, const QString& b);

}  // namespace vlx
