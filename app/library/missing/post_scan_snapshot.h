#pragma once

#include <QString>

namespace vlx {

class Clock;
class LibraryDatabase;

// Starts, on the database's worker, the capture of the library snapshot that
// the library diff compares, and returns at once; a failed capture is logged
// as "post-scan snapshot failed for <root>: <error>" and changes nothing else.
void capturePostScanSnapshot(LibraryDatabase& database, const Clock& clock, const QString& rootPath);

}  // namespace vlx
