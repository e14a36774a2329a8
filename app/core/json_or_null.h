#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>
#include <type_traits>

namespace vlx {

// A field of a JSON record from a value that may be absent: records keep an
// absent value as null, so that a reader tells "not known" from a missing key.
// Texts are stored as UTF-8 strings.
template <class T>
Json jsonOrNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else
        return *value;
}

}  // namespace vlx
