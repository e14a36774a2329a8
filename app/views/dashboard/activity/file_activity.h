#pragma once

#include "app/db/tables/track_record_audit_log.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// How the file activity section groups a Track Record entry's change type.
enum class ActivityKind { Move, Rename, Other };
ActivityKind activityKindOf(const QString& changeType);

// The window of the four counters.
inline constexpr qint64 kActivityWindowMSecs = 30LL * 24 * 60 * 60 * 1000;
// Rows shown under "Recent activity".
inline constexpr std::size_t kRecentActivityRows = 10;

// The counters the section shows of the Track Record at one moment: of the
// entries changed strictly after 30 days before `now`.
struct FileActivity {
    qint64 renames = 0;
    qint64 moves = 0;
    qint64 undone = 0;
    qint64 windowTotal = 0;
};
// The entries as the section lists them: newest first (newer row first within
// one moment).
std::vector<TrackRecordEntry> newestFirst(std::vector<TrackRecordEntry> entries);
FileActivity countActivity(const std::vector<TrackRecordEntry>& sorted, const QDateTime& now);

// "old → new", or the name once when it did not change.
QString activityTitle(const TrackRecordEntry& entry);
// "old folder → new folder" of a detected move; none for other kinds.
std::optional<QString> activityFolderLine(const TrackRecordEntry& entry);
// The folder part of a path; "." for a bare name.
QString activityFolderOf(const QString& path);
// The local calendar date of a change, "2024-03-07".
QString activityDate(const QDateTime& changedAt);
// "<changeType> · <source> · <date>", with " (reverted)" for an undone change.
QString activityDetailLine(const TrackRecordEntry& entry);

QString fileActivityTotalText(std::size_t count);
QString fileActivityViewAllText(std::size_t count);
QString fileActivityDialogTitle(std::size_t count);

}  // namespace vlx
