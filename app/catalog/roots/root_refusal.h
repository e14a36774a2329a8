#pragma once

#include "app/base/result.h"

#include <QString>
#include <QStringList>

namespace vlx {

// Whether a folder may become a library root; the refusal, in words for the
// user, says it is one of the system's own folders (which scans never read),
// or that it is, holds or lies inside one of `existingPaths`. Every way of
// adding a root asks this before it keeps the folder, so that none accepts a
// folder that a later scan refuses.
[[nodiscard]] Result<void> checkLibraryRootChoice(const QString& path, const QStringList& existingPaths);

}  // namespace vlx
