#pragma once

#include <QString>

namespace vlx {

class LibraryDatabase;

// A file put back at `path` is another file than the one the library read
// there: the episode and film rows of that path (compared exactly) get its
// size and forget what was read from the old file (hashes, tracks, codecs,
// integrity and quality), so the next enrichment reads them again. Failures
// are logged only. Blocking.
void refreshRestoredLibraryRows(LibraryDatabase& database, const QString& path);

}  // namespace vlx
