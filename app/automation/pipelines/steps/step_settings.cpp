#include "app/automation/pipelines/steps/step_settings.h"

#include "app/automation/pipelines/pipeline_step.h"
#include "app/core/json_number.h"
#include "app/rename/originals/original_handling.h"

namespace vlx {

bool settingFlagOn(const Json& settings, const char* key) {
    if (!settings.is_object()) return true;
    const auto value = settings.find(key);
    return value == settings.end() || !value->is_boolean() || value->get<bool>();
}

std::optional<QString> settingText(const Json& settings, const char* key, bool trim) {
    if (!settings.is_object()) return std::nullopt;
    const auto value = settings.find(key);
    if (value == settings.end() || !value->is_string()) return std::nullopt;
    QString text = QString::fromStdString(value->get<std::string>());
    if (trim) text = text.trimmed();
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

std::optional<qint64> settingWholeNumber(const Json& settings, const char* key) {
    return jsonWholeNumberMember(settings, key, JsonFraction::dropped);
}

bool stepListDeletesOriginals(const std::vector<PipelineStep>& steps) {
    for (const PipelineStep& step : steps) {
        if (step.enabled && step.kind == QLatin1StringView("transcode") &&
            transcodeOriginalAfter(step.settings) == QStringLiteral("trash"))
            return true;
    }
    return false;
}

}  // namespace vlx
