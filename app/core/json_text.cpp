#include "app/core/json_text.h"

#include <nlohmann/json.hpp>

namespace vlx {

namespace {

const nlohmann::ordered_json* memberOf(const nlohmann::ordered_json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

std::optional<QString> jsonTextMember(const nlohmann::ordered_json& object, const char* key) {
    const nlohmann::ordered_json* member = memberOf(object, key);
    if (!member || !member->is_string()) return std::nullopt;
    return QString::fromStdString(member->get<std::string>());
}

std::optional<QString> jsonTextOrNumberMember(const nlohmann::ordered_json& object, const char* key) {
    const nlohmann::ordered_json* member = memberOf(object, key);
    if (!member) return std::nullopt;
    if (member->is_number_integer()) return QString::number(member->get<qint64>());
    if (member->is_number()) return QString::number(member->get<double>());
    return jsonTextMember(object, key);
}

}  // namespace vlx
