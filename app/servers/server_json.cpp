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

void ServerStrictReads::fail(const char* key, const char* wanted) {
    if (!failure_) failure_ = serverFormatError(u'"' + QString::fromUtf8(key) + u"\" is not " + QString::fromUtf8(wanted));
}

std::optional<qint64> ServerStrictReads::integer(const Json& object, const char* key) {
    const Json* value = serverJsonMember(object, key);
    if (!value) return std::nullopt;
    const std::optional<qint64> number = value->is_number_integer() ? jsonWholeNumber64(*value) : std::nullopt;
    if (!number) fail(key, "a whole number");
    return number;
}

std::optional<int> ServerStrictReads::index(const Json& object, const char* key) {
    const std::optional<qint64> number = integer(object, key);
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(*number);
}

const Json* ServerStrictReads::list(const Json& object, const char* key) {
    const Json* value = serverJsonMember(object, key);
    if (!value || value->is_array()) return value;
    fail(key, "a list");
    return nullptr;
}

const Json* ServerStrictReads::map(const Json& object, const char* key) {
    const Json* value = serverJsonMember(object, key);
    if (!value || value->is_object()) return value;
    fail(key, "a map");
    return nullptr;
}

const Json* ServerStrictReads::firstMap(const Json* list, const char* key) {
    if (!list || !list->is_array() || list->empty()) return nullptr;
    if (list->front().is_object()) return &list->front();
    fail(key, "a list of maps");
    return nullptr;
}

}  // namespace vlx::servers
