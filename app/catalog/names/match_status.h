#pragma once

#include <QString>

namespace vlx {

// The match status of a row whose match is settled, as `match_status` holds it.
inline const QString kMatchedStatus = QStringLiteral("Matched");

}  // namespace vlx
