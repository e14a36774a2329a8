#pragma once

#include <QString>

#include <optional>

namespace vlx {

// A folder typed for a watch folder as it is kept: control characters and
// invisible marks removed, nothing else changed (spaces are part of names).
QString keptWatchfolderPath(const QString& typed);
// Why a folder cannot be watched or receive files: not absolute, no such
// folder, or a folder no configured folder may be; none when it can.
// Blocking (looks at the disk).
std::optional<QString> watchfolderPathProblem(const QString& path);

}  // namespace vlx
