#pragma once

// An entry's details as the change's writer gave them: every entry the
// journalled operation records also keeps the stamp of the file its change
// left (app/file_changes/journalled/left_file_stamp.h), which the tests of the
// undo check where it matters.
#include "app/file_changes/journalled/left_file_stamp.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace vlx::test {

inline std::optional<QString> detailsWithoutStamp(const std::optional<QString>& details) {
    if (!details) return details;
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(details->toStdString(), nullptr, false);
    if (!parsed.is_object() || !parsed.contains(kLeftFileDetailsKey)) return details;
    parsed.erase(kLeftFileDetailsKey);
    if (parsed.empty()) return std::nullopt;
    return QString::fromStdString(parsed.dump());
}

}  // namespace vlx::test
