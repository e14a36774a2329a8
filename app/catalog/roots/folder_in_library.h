#pragma once

#include <QString>
#include <QStringList>

namespace vlx {

// Whether a picked folder belongs to the library: some root path is that
// folder or holds it. Paths compare as Linux does (case kept, "." and ".."
// and repeated separators resolved); an empty root path never counts.
// A folder outside the library has to be watched by polling, so the pipeline
// trigger editor asks this to decide whether to say so.
bool isFolderInLibrary(const QString& folder, const QStringList& rootPaths);

}  // namespace vlx
