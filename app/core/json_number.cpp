#include "app/core/json_number.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <utility>

namespace vlx {

std::optional<qint64> jsonWholeNumber64(const nlohmann::ordered_json& value, JsonFraction fraction) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (!std::in_range<qint64>(number)) return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    const double whole = std::trunc(number);
    if (whole != number && fraction == JsonFraction::refused) return std::nullopt;
    // 2^63 is the first double past the range; every whole double below it,
    // down to -2^63, converts exactly. NaN fails both comparisons.
    constexpr double kPastTheRange = 9223372036854775808.0;
    if (!(whole >= -kPastTheRange && whole < kPastTheRange)) return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<qint64> jsonWholeNumberMember(const nlohmann::ordered_json& object, const char* key,
                                            JsonFraction fraction) {
    if (!object.is_object()) return std::nullopt;
    const auto found = object.find(key);
    if (found == object.end()) return std::nullopt;
    return jsonWholeNumber64(*found, fraction);
}

}  // namespace vlx
