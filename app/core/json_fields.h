#pragma once

#include "app/core/json.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <string_view>

namespace vlx {

// The value under a key of an object; nullptr when the value is not an object,
// the key is absent or its value is null.
const Json* fieldOf(const Json& object, std::string_view key);
// The value under the first of the keys that has one, as fieldOf finds it.
const Json* firstFieldOf(const Json& object, std::initializer_list<std::string_view> keys);

// The text of a value: an absent or null value gives the empty text, a text
// gives itself, any other value its plain JSON rendering (a number as digits).
QString textOf(const Json* value);
QString trimmedTextOf(const Json* value);

// A JSON integer unchanged, or any other value's trimmed text read as a
// decimal whole number; nothing when it does not parse.
std::optional<qint64> wholeNumberOf(const Json* value);

// The value when it is a non-empty text after trimming, trimmed.
std::optional<QString> nonEmptyTextOf(const Json* value);

QString toQString(const std::string& text);
std::string toStdString(const QString& text);

}  // namespace vlx
