#pragma once

// Reading text members of JSON objects (documents, stored JSON columns,
// replies): the one place that decides what counts as a text member. And
// writing texts as JSON strings, alone or as small objects of text members.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <QStringView>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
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

// Appends a text to `out` as a compact JSON string in UTF-8, escaped as
// `Json::dump()` escapes it: the named escapes, other control characters as
// four hex digits, everything else as it is. A UTF-8 text is taken to be
// valid; a UTF-16 one is encoded as `QString::toUtf8` encodes it.
void appendJsonString(std::string& out, std::string_view utf8);
void appendJsonString(std::string& out, QStringView text);

}  // namespace vlx
