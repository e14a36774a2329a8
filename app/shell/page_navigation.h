#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The position (0 to 15) of a home-shell page by its name, compared in lower
// case with "&" read as "and" and every run of other characters than a-z and
// 0-9 read as one space; "home videos" means "Home media". Nothing when no page
// has that name.
std::optional<int> navigationIndexOfPage(const QString& name);

}  // namespace vlx
