#pragma once

// Folders from a backup meet the checks a typed folder meets before they can
// become folders the program may change files in: a library root, a storage
// tier's mount, a watch folder and its destination (`checkConfiguredFolder`
// of the library area). A library root has one check more.

#include "app/base/result.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vlx {

// Whether a library root from a backup is restored; the refusal is that of
// any configured folder, or that it is, holds or lies inside a root restored
// before it.
[[nodiscard]] Result<void> checkRestoredRoot(const QString& path, const QStringList& earlierRoots);

}  // namespace vlx
