#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vlx {

// The byte size on the dashboard's figures: TB and GB with one decimal, MB
// and KB without; each unit only above its size (1024 MB, not 1.0 GB, for
// exactly one GiB). No size gives "?".
QString formatDashboardBytes(std::optional<qint64> bytes);

}  // namespace vlx
