/*
 * Reduces language codes from single values and JSON lists to one spelling through
 * metadataLanguageParam, so the list and fallback helpers share its rule; a separate check tests
 * search text.
 */
#include "app/catalog/names/language_codes.h"

#include "app/catalog/names/identify_regex.h"

#include <nlohmann/json.hpp>

namespace vlx {

std::optional<QString> metadataLanguageParam(const std::optional<QString>& value) {
    static const QRegularExpression code = compilePattern(u"^[a-z]{3}$");
    if (!value) return std::nullopt;
    // Must precede the match: the pattern accepts lower case only, and its $ would also match
    // before a final newline.
    const QString cleaned = value->trimmed().toLower();
    if (!code.match(cleaned).hasMatch()) return std::nullopt;
    return cleaned;
}

QStringList triedLanguageList(const nlohmann::ordered_json& value) {
    QStringList codes;
    if (!value.is_array()) return codes;
    for (const auto& element : value) {
        // get<std::string>() throws on any other JSON type.
        if (!element.is_string()) continue;
        const std::optional<QString> code = metadataLanguageParam(QString::fromStdString(element.get<std::string>()));
        // Compares cleaned codes, so ["ENG", " eng ", "en"] yields just "eng".
        if (code && !codes.contains(*code)) codes << *code;
    }
    return codes;
}

std::optional<QString> firstLanguageParam(const std::optional<QString>& preferred,
                                          const std::optional<QString>& fallback) {
    // A malformed preference such as "en" falls through like an absent one.
    if (std::optional<QString> code = metadataLanguageParam(preferred)) return code;
    return metadataLanguageParam(fallback);
}

bool hasLetterOrDigit(const QString& text) {
    static const QRegularExpression letterOrDigit = compilePattern(u"[\\p{L}\\p{N}]");
    return letterOrDigit.match(text).hasMatch();
}

}  // namespace vlx
