#pragma once

#include "app/catalog/names/parsed_context.h"

#include <QString>

#include <optional>

namespace vlx::test {

// The kind a case table names for the parser: "" lets it guess, "TV" asks for the TV reading,
// any other word for the film reading.
inline std::optional<MediaKind> caseKind(const QString& type) {
    if (type.isEmpty()) return std::nullopt;
    return type == u"TV" ? MediaKind::TV : MediaKind::Movie;
}

}  // namespace vlx::test
