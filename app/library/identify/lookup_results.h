#pragma once

#include "app/core/json_fields.h"

#include <QString>

#include <optional>

namespace vlx {

// A search result's TheTVDB id: "tvdb_id", else "id", read as a whole number.
std::optional<qint64> resultTvdbId(const Json& result);
// A search result's picture address ("image_url", trimmed); empty without one.
QString resultImageUrl(const Json& result);
// The text without its spaces: how look-up keys are compared.
QString withoutSpaces(QString text);

}  // namespace vlx
