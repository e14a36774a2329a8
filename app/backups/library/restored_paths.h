#pragma once

// Folders from a backup meet the checks a typed folder meets before they can
// become folders the program may change files in: a library root, a storage
// tier's mount, a watch folder and its destination (`configuredFolderRefusal`
// of the library area). A library root has one check more.

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Why a library root from a backup is left out: the refusal of any configured
// folder, or it is, holds or lies inside a root restored before it.
[[nodiscard]] std::optional<QString> restoredRootRefusal(const QString& path, const QStringList& earlierRoots);

}  // namespace vlx
