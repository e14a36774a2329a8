/*
 * Reads single values from a step's settings and turns a missing or mistyped one into a default or
 * none, so callers need no checks of their own.
 */
#include "app/automation/pipelines/steps/step_settings.h"

#include "app/core/json_number.h"

namespace vlx {

bool settingFlagOn(const Json& settings, const char* key) {
    if (!settings.is_object()) return true;
    const auto value = settings.find(key);
    // The text "false" or the number 0 still counts as on.
    return value == settings.end() || !value->is_boolean() || value->get<bool>();
}

std::optional<QString> settingText(const Json& settings, const char* key, bool trim) {
    if (!settings.is_object()) return std::nullopt;
    const auto value = settings.find(key);
    if (value == settings.end() || !value->is_string()) return std::nullopt;
    QString text = QString::fromStdString(value->get<std::string>());
    if (trim) text = text.trimmed();
    // Blank text is none even without `trim`; " a " then keeps its spaces.
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

std::optional<qint64> settingWholeNumber(const Json& settings, const char* key) {
    return jsonWholeNumberMember(settings, key, JsonFraction::dropped);
}

}  // namespace vlx
