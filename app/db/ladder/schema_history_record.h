#pragma once

#include <QString>

namespace vlx {

class Clock;
class SettingsStore;

// How many application versions the schema history keeps (the oldest go first).
inline constexpr int kSchemaHistoryLimit = 40;

// Records that `appVersion` writes the current schema version: the version
// keeps its place when it is already there, a new one goes last, and only the
// newest 40 stay. A stored history that is not readable JSON is kept aside
// under "vlx_schema_history.unreadable-<stamp>" and recording starts again
// from an empty history. Never fails: problems are logged.
void recordSchemaHistory(SettingsStore& settings, const QString& appVersion, const Clock& clock);

}  // namespace vlx
