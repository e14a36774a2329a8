#pragma once

#include "app/db/tables/library_roots_ignored_files.h"

#include <QString>

#include <vector>

namespace vlx {

// Whether a picked folder belongs to the library: some root with a path is
// that folder or holds it. Paths compare as Linux does (case kept, "." and
// ".." and repeated separators resolved); a root without a path never counts.
// A folder outside the library has to be watched by polling, so the pipeline
// trigger editor asks this to decide whether to say so.
bool isFolderInLibrary(const QString& folder, const std::vector<LibraryRoot>& roots);

}  // namespace vlx
