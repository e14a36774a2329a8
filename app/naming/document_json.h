#pragma once

#include "app/core/json.h"

#include <QString>

#include <string>

namespace vlx {

// What the rename documents (profiles, rule lists, recipes, folder
// suggestions) are written and read with.

// A text as the documents hold it: UTF-8.
inline std::string utf8(const QString& text) {
    return text.toStdString();
}

// The member `key` of an object; null when there is none, also when
// `object` is not an object.
inline const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace vlx
