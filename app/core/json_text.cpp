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

// Appends the escape of one ASCII character that JSON text cannot hold as it is.
void appendJsonEscape(std::string& out, char16_t c) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
            out.append(escape, sizeof escape);
        }
    }
}

bool needsJsonEscape(char16_t c) {
    return c < 0x20 || c == u'"' || c == u'\\';
}

}  // namespace

QString textMembersJson(std::initializer_list<std::pair<const char*, QStringView>> members) {
    std::string out;
    std::size_t length = 2;
    for (const auto& [key, text] : members) length += 6 + std::strlen(key) + static_cast<std::size_t>(text.size());
    out.reserve(length);
    out += '{';
    for (const auto& [key, text] : members) {
        if (out.size() > 1) out += ',';
        appendJsonString(out, std::string_view(key));
        out += ':';
        appendJsonString(out, text);
    }
    out += '}';
    return QString::fromStdString(out);
}

void appendJsonString(std::string& out, std::string_view utf8) {
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    std::size_t plain = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (!needsJsonEscape(c)) continue;
        out.append(utf8, plain, i - plain);
        appendJsonEscape(out, c);
        plain = i + 1;
    }
    out.append(utf8, plain);
    out += '"';
}

void appendJsonString(std::string& out, QStringView text) {
    const auto* units = text.utf16();
    const auto count = static_cast<std::size_t>(text.size());
    out.reserve(out.size() + count + 2);
    out += '"';
    std::size_t i = 0;
    while (i < count) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            if (needsJsonEscape(unit)) {
                appendJsonEscape(out, unit);
            } else {
                out += static_cast<char>(unit);
            }
            ++i;
            continue;
        }
        // A run outside ASCII is encoded as QString::toUtf8 encodes it; no
        // byte of it needs an escape.
        std::size_t end = i + 1;
        while (end < count && units[end] >= 0x80) ++end;
        const QByteArray encoded = text.sliced(static_cast<qsizetype>(i), static_cast<qsizetype>(end - i)).toUtf8();
        out.append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        i = end;
    }
    out += '"';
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
