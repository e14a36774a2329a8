#pragma once

// Reading text members of JSON objects (documents, stored JSON columns,
// replies): the one place that decides what counts as a text member.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace vlx {

// The text of member `key`: a string as it is; nothing when `object` is not
// an object, or the member is missing, null or not a string.
std::optional<QString> jsonTextMember(const nlohmann::ordered_json& object, const char* key);

// As jsonTextMember, but a number member gives its decimal text too (for
// identifiers that some writers stored as numbers).
std::optional<QString> jsonTextOrNumberMember(const nlohmann::ordered_json& object, const char* key);

}  // namespace vlx
