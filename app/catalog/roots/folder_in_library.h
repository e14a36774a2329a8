#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// Whether a picked folder belongs to the library: some root path (of
// `rootPaths`, the library roots' paths) is that folder or holds it. Paths compare as Linux does (case kept, "." and
// ".." and repeated separators resolved); a root without a path never counts.
// A folder outside the library has to be watched by polling, so the pipeline
// trigger editor asks this to decide whether to say so.
bool isFolderInLibrary(const QString& folder, const QStringList& rootPaths);

}  // namespace vlx
