/*
 * Reads one JSON entry into a deviation member by member and fails with the message for the first
 * member, in reading order, that is missing or mistyped.
 */
#include "app/naming/routines/naming_deviation.h"

#include "app/core/json_text.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace vlx {

namespace {

QString missingOrMistyped(const char* key, const char* kind) {
    return QStringLiteral("A naming deviation needs \"%1\" as %2.")
        .arg(QString::fromLatin1(key), QString::fromLatin1(kind));
}

}  // namespace

Result<NamingDeviation> namingDeviationFromJson(const nlohmann::ordered_json& entry) {
    NamingDeviation deviation;
    std::optional<QString> failure;
    // Keeps only the first failure and lets reading go on with an empty text, so `failure` has to
    // be checked after each group of calls.
    const auto readText = [&](const char* key, QString& field) {
        const auto text = jsonTextMember(entry, key);
        if (!text && !failure) failure = missingOrMistyped(key, "a text");
        field = text.value_or(QString());
    };
    readText("filePath", deviation.filePath);
    readText("currentFileName", deviation.currentFileName);
    readText("expectedFileName", deviation.expectedFileName);
    if (failure) return tl::unexpected(*failure);
    // contains() has to come first: operator[] on a const object must not be given a key that is
    // absent.
    if (!entry.contains("isCompliant") || !entry["isCompliant"].is_boolean())
        return tl::unexpected(missingOrMistyped("isCompliant", "true or false"));
    deviation.isCompliant = entry["isCompliant"].get<bool>();
    readText("mediaType", deviation.mediaType);
    if (failure) return tl::unexpected(*failure);
    // A number written as 3.0 is refused, since the parser stores it as a floating-point value.
    if (!entry.contains("id") || !entry["id"].is_number_integer())
        return tl::unexpected(missingOrMistyped("id", "a whole number"));
    deviation.id = entry["id"].get<qint64>();
    return deviation;
}

}  // namespace vlx
