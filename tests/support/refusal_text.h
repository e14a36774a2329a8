#pragma once

// Tests of a check state its refusal as text, or std::nullopt when the check
// lets the value through:
//   EXPECT_EQ(refusalText(checkRegexPattern(typed)), std::nullopt);

#include "app/base/result.h"

#include <QString>

#include <optional>

namespace vlx {

inline std::optional<QString> refusalText(const Result<void>& check) {
    if (check) return std::nullopt;
    return check.error();
}

}  // namespace vlx
