#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vlx {

// A film's size as its details and rows show it: "?" for none; above one GiB
// the GiB with one decimal and " GB"; above one MiB whole MiB and " MB"; else
// whole KiB and " KB". Exactly one GiB reads "1024 MB", 500 bytes "0 KB".
QString formatFileSize(std::optional<qint64> bytes);

// A running time: "45m", "2h", "2h 15m".
QString formatRuntime(qint64 minutes);

}  // namespace vlx
