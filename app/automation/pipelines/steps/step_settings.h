#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>

namespace vlx {

// How every step reads its settings object.
// A flag is on unless the key holds exactly false.
bool settingFlagOn(const Json& settings, const char* key);
// Text that is not empty (trimmed when `trim`); none otherwise.
std::optional<QString> settingText(const Json& settings, const char* key, bool trim = true);
// A stored id or count: an integer as it is, any other number cut toward
// zero (3.9 is 3, as the originals area reads its ids). Anything else, and a
// number with no whole part in range, is none. The screens and the steps
// both read with it, so a screen shows what its step will use.
std::optional<qint64> settingWholeNumber(const Json& settings, const char* key);

}  // namespace vlx
