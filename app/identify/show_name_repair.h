#pragma once

#include "app/db/db_error.h"

#include <QString>

namespace vlx {

class LibraryDatabase;
class SettingsStore;

// The settings key set once the repair below has run to its end.
inline const QString kShowNameRepairDoneKey = QStringLiteral("vlx_show_name_repair_v1");

// Re-reads the file name of every episode row with the current parser and
// stores the parsed show name where it is a number of one to four digits (a
// show called "24" or "1923") that differs from the stored one. Each row is
// written by itself; a row changed meanwhile is left alone. Logs
// "LibraryNameRepair: corrected <n> show name(s) (<first 10 changes>)".
// Blocks on the database: call it on a worker thread. Yields the rows changed.
DbResult<int> repairShowNames(LibraryDatabase& database);

// The repair once per installation: nothing when vlx_show_name_repair_v1 is
// set; the key is set only after the repair succeeded, so a failed one runs
// again at the next start.
DbResult<void> runShowNameRepairOnce(LibraryDatabase& database, SettingsStore& settings);

}  // namespace vlx
