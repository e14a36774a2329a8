#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace vlx {

// How long a check started from the dashboard stays locked after it ran.
inline constexpr std::chrono::minutes kRerunLockSpan{10};

// Whether a check may run again: always when it never ran or last ran before
// this dashboard view was opened (a relaunch or a new view unlocks it);
// otherwise only once the lock span has passed or the library's file count
// moved away from the one recorded with the last run. A last run in the
// future counts as recent.
bool isRerunUnlocked(const std::optional<QDateTime>& lastScanAt, const std::optional<qint64>& lastFileCount,
                     qint64 currentFileCount, const QDateTime& viewOpenedAt, const QDateTime& now);

// The tooltip of a locked run button: "Last scan <ago>. Re-runs unlock when
// the library changes, the app is relaunched, or in <M>m." with M the whole
// minutes of the lock left, 0 to 10.
QString rerunLockText(const QDateTime& lastScanAt, const QDateTime& now);

}  // namespace vlx
