#pragma once

#include "app/db/result_row.h"

#include <QString>

#include <optional>

namespace vlx {

// A column of a result row read as nothing when it is NULL (or missing from
// the result).
inline std::optional<QString> optionalText(const ResultRow& row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<QString>(row.text(column));
}
inline std::optional<qint64> optionalInteger(const ResultRow& row, int column) {
    return row.isNull(column) ? std::nullopt : std::optional<qint64>(row.integer(column));
}

}  // namespace vlx
