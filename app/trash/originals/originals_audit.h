#pragma once

#include "app/db/db_error.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <optional>

namespace vlx {

class Clock;
class LibraryDatabase;

// Writes one audit entry and waits for it; a failure is logged with the
// "PreservedOriginals: " prefix and answered false. Blocking.
bool recordOriginalsAudit(LibraryDatabase& database, const Clock& clock, const QString& operation,
                          const std::optional<QString>& targetPath, const nlohmann::ordered_json& details);

// The sentence a user reads when the register of preserved originals could not
// be read or written.
QString registerFailure(const DbError& error);

}  // namespace vlx
