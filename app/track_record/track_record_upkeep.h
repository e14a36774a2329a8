#pragma once

// Keeping the Track Record table tidy: bringing in the JSON file an older
// version kept, clearing old entries when the user asked for it, and the
// audit event of every removal.

#include "app/db/db_error.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QString>

#include "app/base/result.h"

#include <optional>

namespace vlx {

class AuditLog;
class LibraryDatabase;
class SettingsStore;

inline constexpr QLatin1StringView kTrackRecordAutoClearEnabledKey{"track_record_auto_clear_enabled"};
inline constexpr QLatin1StringView kTrackRecordAutoClearDaysKey{"track_record_auto_clear_days"};
inline constexpr int kTrackRecordAutoClearDefaultDays = 90;

// The settings as the auto-clear dialog opens with them: off and 90 days when absent.
struct TrackRecordAutoClearSettings {
    bool enabled = false;
    int days = kTrackRecordAutoClearDefaultDays;
};
TrackRecordAutoClearSettings readTrackRecordAutoClearSettings(const SettingsStore& settings);
void saveTrackRecordAutoClearSettings(SettingsStore& settings, const TrackRecordAutoClearSettings& chosen);

// The days box as a number of days: 90 unless it holds a whole number of at least 1.
int trackRecordAutoClearDaysFromText(const QString& text);

// The moment before which automatic clearing removes entries: none unless it
// is switched on and a stored number of days above 0 says how far back.
std::optional<QDateTime> trackRecordAutoClearCutoff(const SettingsStore& settings, const QDateTime& now);

// How many entries a clearing before `cutoff` would remove, and how many of
// those are still active (could still be undone), so that the user is told
// before they go.
struct TrackRecordClearCount {
    int entries = 0;
    int active = 0;
};
DbResult<TrackRecordClearCount> countTrackRecordEntriesBefore(LibraryDatabase& database, const QDateTime& cutoff);

// Where an older version kept the Track Record: "track_record.json" in the
// user's Documents folder; empty when the system names no such folder.
QString legacyTrackRecordFile();

// Brings the entries of an older version's JSON file (a list of entries in
// their JSON form) into the table as new rows, all in one transaction, then
// deletes the file. A missing file brings in nothing. A file that cannot be
// read, is not such a list or cannot be stored stays where it is and nothing
// of it is stored, so the next start tries again without doubling anything.
// A file that cannot be deleted after the import is logged and left.
// Yields how many entries came in.
Result<int> importLegacyTrackRecord(LibraryDatabase& database, const QString& filePath);

// The audit event of a removal of `rows` entries; `mode` is "selection" for a
// removal from the screen and "auto" for a clearing. A failure is logged and
// otherwise ignored: the removal it describes has happened.
void auditTrackRecordClear(AuditLog& audit, int rows, const QString& mode);

}  // namespace vlx
