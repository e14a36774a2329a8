#include "app/servers/server_json.h"

#include "app/core/json_number.h"

#include <limits>

namespace vlx::servers {

const Json* serverJsonMember(const Json* object, const char* key) {
    if (!object || !object->is_object()) return nullptr;
    const auto found = object->find(key);
    return found == object->end() || found->is_null() ? nullptr : &*found;
}

std::optional<QString> serverJsonText(const Json* object, const char* key) {
    const Json* value = serverJsonMember(object, key);
    if (!value) return std::nullopt;
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    if (value->is_number_integer()) return QString::number(value->get<qint64>());
    return std::nullopt;
}

std::optional<qint64> serverJsonWholeNumber(const Json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) {
        bool ok = false;
        const qint64 number = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return jsonWholeNumber64(*value);
}

std::optional<int> serverJsonIndex(const Json& object, const char* key) {
    const std::optional<qint64> number = serverJsonWholeNumber(object, key);
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*number);
}

std::vector<const Json*> serverJsonObjects(const Json* list) {
    std::vector<const Json*> entries;
    if (!list || !list->is_array()) return entries;
    for (const Json& entry : *list) {
        if (entry.is_object()) entries.push_back(&entry);
    }
    return entries;
}

const Json* serverJsonFirstObject(const Json* list) {
    if (!list || !list->is_array() || list->empty() || !list->front().is_object()) return nullptr;
    return &list->front();
}

}  // namespace vlx::servers
