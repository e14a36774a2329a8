#pragma once

// Reading text members of JSON objects (documents, stored JSON columns,
// replies): the one place that decides what counts as a text member. And
// writing small objects of text members.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <QStringView>

#include <initializer_list>
#include <optional>
#include <utility>

namespace vlx {

// The text of member `key`: a string as it is; nothing when `object` is not
// an object, or the member is missing, null or not a string.
std::optional<QString> jsonTextMember(const nlohmann::ordered_json& object, const char* key);

// As jsonTextMember, but a number member gives its decimal text too (for
// identifiers that some writers stored as numbers).
std::optional<QString> jsonTextOrNumberMember(const nlohmann::ordered_json& object, const char* key);

// The compact JSON text of an object of text members, in the order given,
// exactly as `Json::dump()` writes it. For callers that write one for every
// file of a batch, where building and dumping a `Json` value costs more than
// the rest of their work on the file.
QString textMembersJson(std::initializer_list<std::pair<const char*, QStringView>> members);

}  // namespace vlx
