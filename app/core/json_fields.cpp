#include "app/core/json_fields.h"

namespace vlx {

const Json* fieldOf(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    return &*it;
}

const Json* firstFieldOf(const Json& object, std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
        if (const Json* value = fieldOf(object, key)) return value;
    }
    return nullptr;
}

QString textOf(const Json* value) {
    if (!value || value->is_null()) return {};
    if (value->is_string()) return toQString(value->get_ref<const std::string&>());
    return toQString(value->dump());
}

QString trimmedTextOf(const Json* value) {
    return textOf(value).trimmed();
}

std::optional<qint64> wholeNumberOf(const Json* value) {
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_number_integer()) {
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return value->get<qint64>();
    }
    bool ok = false;
    const qint64 number = trimmedTextOf(value).toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

std::optional<QString> nonEmptyTextOf(const Json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    QString text = toQString(value->get_ref<const std::string&>()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    return text;
}

QString toQString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStdString(const QString& text) {
    return text.toStdString();
}

}  // namespace vlx
