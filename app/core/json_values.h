#pragma once

#include "app/core/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <type_traits>

namespace vlx {

// JSON values of records from Qt values. Texts are stored as UTF-8 strings.

// A field from a value that may be absent: records keep an absent value as
// null, so that a reader tells "not known" from a missing key.
template <class T>
Json jsonOrNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, QString>)
        return value->toStdString();
    else
        return *value;
}

// The texts as a JSON array, in their order.
inline Json jsonTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts) list.push_back(text.toStdString());
    return list;
}

}  // namespace vlx
