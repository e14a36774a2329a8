#pragma once

#include "app/db/db_session.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// One library row to compare before and after a review action.
struct FingerprintedRow {
    enum class Kind : quint8 { Movie, Episode };
    Kind kind = Kind::Movie;
    QString filePath;
};

// For each path, a text made of the row's identity and match fields joined
// with "|" (a missing value written as "null"), or nothing when no row has
// the path. Comparing the maps taken before and after an action tells whether
// the action changed any of the rows.
DbResult<QHash<QString, std::optional<QString>>> libraryRowFingerprints(DbSession& session,
                                                                        const std::vector<FingerprintedRow>& rows);

}  // namespace vlx
