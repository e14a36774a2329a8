#pragma once

// Reading whole numbers out of JSON from tools and files: the one place that
// decides whether a JSON number fits the integer it is read into.

#include <nlohmann/json_fwd.hpp>

#include <QtGlobal>

#include <concepts>
#include <limits>
#include <optional>

namespace vlx {

// What becomes of a number with a fraction: refused, or cut to its whole part
// (for documents whose earlier writers stored counts as reals).
enum class JsonFraction { refused, dropped };

// A JSON number as a 64-bit whole number: nothing for a number beyond the
// 64-bit range (1e300, 2^63), a value that is not a number (text, null, true),
// or a fraction that is refused. Casting such a double to an integer is
// undefined.
std::optional<qint64> jsonWholeNumber64(const nlohmann::ordered_json& value,
                                        JsonFraction fraction = JsonFraction::refused);

// Member `key` of `object` read as jsonWholeNumber64 reads a value; nothing
// when `object` is not an object or has no such member.
std::optional<qint64> jsonWholeNumberMember(const nlohmann::ordered_json& object, const char* key,
                                            JsonFraction fraction = JsonFraction::refused);

// The same, within `lowest` and `highest` of Int.
template <std::signed_integral Int>
std::optional<Int> jsonWholeNumber(const nlohmann::ordered_json& value, Int lowest = std::numeric_limits<Int>::min(),
                                   Int highest = std::numeric_limits<Int>::max(),
                                   JsonFraction fraction = JsonFraction::refused) {
    const std::optional<qint64> whole = jsonWholeNumber64(value, fraction);
    if (!whole || *whole < lowest || *whole > highest) return std::nullopt;
    return static_cast<Int>(*whole);
}

}  // namespace vlx
