#pragma once

#include "app/db/db_error.h"

#include <QString>

#include <functional>
#include <stop_token>
#include <utility>

namespace vlx {

class BackgroundWorkGate;
class LibraryDatabase;
class ScanFileSystem;
class ScanStorageHealth;

// Marks the rows under a root whose files are gone as missing and the missing
// ones whose files are back as present, in one transaction. Files on storage
// with a known problem are not checked and keep their state. Waits at the
// gate before it touches the disk. Yields (missing, back); logs "scanRoot:
// <root>: <m> now missing, <b> back" and calls `onChanged` when either is
// above 0.
DbResult<std::pair<int, int>> markMissingAndBack(LibraryDatabase& database, const ScanFileSystem& fileSystem,
                                                 const ScanStorageHealth& storage, BackgroundWorkGate& gate,
                                                 const QString& rootPath, std::stop_token stop,
                                                 const std::function<void()>& onChanged = {});

}  // namespace vlx
