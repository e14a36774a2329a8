#pragma once

#include <QString>

namespace vlx {

// The text between straight double quotes, as sentences name a file, folder
// or list: "Movies".
inline QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace vlx
