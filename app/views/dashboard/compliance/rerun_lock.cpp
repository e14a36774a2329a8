#include "app/views/dashboard/compliance/rerun_lock.h"

#include "app/catalog/roots/scan_progress_text.h"

#include <algorithm>

namespace vlx {
namespace {

constexpr qint64 kLockMs = std::chrono::duration_cast<std::chrono::milliseconds>(kRerunLockSpan).count();

}  // namespace

bool isRerunUnlocked(const std::optional<QDateTime>& lastScanAt, const std::optional<qint64>& lastFileCount,
                     qint64 currentFileCount, const QDateTime& viewOpenedAt, const QDateTime& now) {
    if (!lastScanAt) return true;
    if (*lastScanAt < viewOpenedAt) return true;
    const qint64 elapsedMs = lastScanAt->msecsTo(now);
    const bool libraryUnchanged = !lastFileCount || *lastFileCount == currentFileCount;
    return !(elapsedMs < kLockMs && libraryUnchanged);
}

QString rerunLockText(const QDateTime& lastScanAt, const QDateTime& now) {
    const qint64 leftMinutes = std::clamp<qint64>((kLockMs - lastScanAt.msecsTo(now)) / 60000, 0, 10);
    return QStringLiteral("Last scan ") + formatTimeAgo(lastScanAt, now) +
           QStringLiteral(". Re-runs unlock when the library changes, the app is relaunched, or in ") +
           QString::number(leftMinutes) + QStringLiteral("m.");
}

}  // namespace vlx
