#include "app/core/json_text.h"

#include <nlohmann/json.hpp>

#include <cstring>

namespace vlx {

namespace {

const nlohmann::ordered_json* memberOf(const nlohmann::ordered_json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Appends `text` as a JSON string, escaped as `Json::dump()` escapes it.
void appendJsonString(QString& out, QStringView text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        switch (unit) {
            case u'"': out += QLatin1String("\\\""); break;
            case u'\\': out += QLatin1String("\\\\"); break;
            case u'\b': out += QLatin1String("\\b"); break;
            case u'\f': out += QLatin1String("\\f"); break;
            case u'\n': out += QLatin1String("\\n"); break;
            case u'\r': out += QLatin1String("\\r"); break;
            case u'\t': out += QLatin1String("\\t"); break;
            default:
                if (unit < 0x20) {
                    out += QLatin1String("\\u00");
                    out += QLatin1Char(kHex[unit >> 4]);
                    out += QLatin1Char(kHex[unit & 0xf]);
                } else {
                    out += c;
                }
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

QString textMembersJson(std::initializer_list<std::pair<const char*, QStringView>> members) {
    QString out;
    qsizetype length = 2;
    for (const auto& [key, text] : members) length += 6 + static_cast<qsizetype>(std::strlen(key)) + text.size();
    out.reserve(length);
    out += QLatin1Char('{');
    for (const auto& [key, text] : members) {
        if (out.size() > 1) out += QLatin1Char(',');
        appendJsonString(out, QString::fromUtf8(key));
        out += QLatin1Char(':');
        appendJsonString(out, text);
    }
    out += QLatin1Char('}');
    return out;
}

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
