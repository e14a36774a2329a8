#pragma once

#include "app/core/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

struct PipelineStep;

// How every step reads its settings object.
// A flag is on unless the key holds exactly false.
bool settingFlagOn(const Json& settings, const char* key);
// Text that is not empty (trimmed when `trim`); none otherwise.
std::optional<QString> settingText(const Json& settings, const char* key, bool trim = true);
// A whole number (a number with its fraction cut when `cutFraction`); none otherwise.
std::optional<qint64> settingWholeNumber(const Json& settings, const char* key, bool cutFraction = false);

// Whether the list holds a switched-on transcode step that trashes its
// original (`transcodeOriginalAfter` is the originals area's reading).
bool stepListDeletesOriginals(const std::vector<PipelineStep>& steps);

}  // namespace vlx
