#pragma once

#include <QString>

namespace vlx {

class Clock;
class LibraryDatabase;

// Captures the library snapshot that the library diff compares: the rows are
// read and the snapshot stored by the database's worker, and the file times
// the rows lack are read on the calling thread in between, so a share that
// blocks holds up this thread and never the database. Blocking: call it on a
// background thread. A failed capture is logged as "post-scan snapshot failed
// for <root>: <error>" and changes nothing else.
void capturePostScanSnapshot(LibraryDatabase& database, const Clock& clock, const QString& rootPath);

}  // namespace vlx
