#include "app/automation/pipelines/steps/step_settings.h"

#include "app/automation/pipelines/pipeline_step.h"
#include "app/rename/originals/original_handling.h"

#include <cmath>
#include <cstdint>
#include <limits>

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
    if (!settings.is_object()) return std::nullopt;
    const auto value = settings.find(key);
    if (value == settings.end()) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) return std::nullopt;
        return static_cast<qint64>(number);
    }
    if (value->is_number_integer()) return value->get<qint64>();
    if (!value->is_number_float()) return std::nullopt;
    const double whole = std::trunc(value->get<double>());
    // 2^63 is the first double past the range of a 64-bit id.
    if (!std::isfinite(whole) || std::fabs(whole) >= 9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(whole);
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
