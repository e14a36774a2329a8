/*
 * Decides when the periodic integrity scan is due, runs it, and carries out a one-time repair of
 * stored readability stamps. Both jobs keep their state in the settings store: the scan leaves the
 * time it finished, the repair a done flag. Each key is written here only after the work
 * succeeded, so a failure leaves the job due. The repair's outer function adds logging and a
 * delayed follow-up check, which a stop request during the delay cancels.
 */
#include "app/catalog/integrity/integrity_schedule.h"

#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/scan/library_queries.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/db_session.h"
#include "app/db/library_database.h"
#include "app/db/queries/library_group_writes.h"

#include <QDebug>

#include <condition_variable>
#include <mutex>

namespace vlx {
namespace {

const QString kScheduleKey = QStringLiteral("cvn_integrity_scan_schedule");
const QString kLastScanKey = QString::fromLatin1(kLastIntegrityScanMsKey);
const QString kRepairDoneKey = QStringLiteral("vlx_readability_stamp_repair_v1");

// Waits `delay` unless `stop` fires first; says whether the time passed.
bool waitUnlessStopped(std::chrono::milliseconds delay, std::stop_token stop) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate is constantly false and nothing notifies, so the wait ends only at the
    // time-out or on a stop request. wait_for gives false in both cases, which is why the token
    // itself is asked next.
    woken.wait_for(lock, stop, delay, [] { return false; });
    return !stop.stop_requested();
}

}  // namespace

std::optional<std::chrono::milliseconds> integrityScanInterval(const std::optional<QString>& schedule) {
    if (!schedule || *schedule == QLatin1String("manual")) return std::nullopt;
    if (*schedule == QLatin1String("weekly")) return std::chrono::milliseconds(604'800'000);
    return std::chrono::milliseconds(2'592'000'000);
}

Result<void> maybeRunScheduledIntegrityScan(IntegrityScan& scan, SettingsStore& settings,
                                                           const Clock& clock, std::stop_token stop) {
    const std::optional<std::chrono::milliseconds> interval = integrityScanInterval(settings.getString(kScheduleKey));
    if (!interval) return {};
    const qint64 last = settings.getInt(kLastScanKey).value_or(0);
    const qint64 now = clock.now().toMSecsSinceEpoch();
    // With no stored time, last is 0 and the scan is due. On the weekly schedule a scan 6 days ago
    // gives 518,400,000 < 604,800,000 and returns early; at exactly 7 days the scan runs.
    if (last <= now && now - last < interval->count()) return {};
    auto scanned = scan.runIntegrityScan({}, std::move(stop));
    if (!scanned) return tl::make_unexpected(scanned.error());
    // The clock is read again because the scan blocks for its whole run: the interval counts from
    // its end, not its start.
    settings.setInt(kLastScanKey, clock.now().toMSecsSinceEpoch());
    return {};
}

std::pair<qint64, std::optional<qint64>> readLastIntegrityScan(const SettingsStore& settings) {
    return {settings.getInt(kLastScanKey).value_or(0),
            settings.getInt(QString::fromLatin1(kLastIntegrityScanFileCountKey))};
}

QFuture<bool> isProbeAvailable(const FfmpegLocator& locator) {
    return locator.findLocalFfprobe().then([](const std::optional<QString>& ffprobe) { return ffprobe.has_value(); });
}

Result<std::optional<int>> repairReadabilityStamps(LibraryDatabase& database, SettingsStore& settings) {
    if (settings.getBool(kRepairDoneKey).value_or(false)) return std::optional<int>();
    auto changed = database.run([](DbSession& session) { return resetReadabilityStamps(session, 16); });
    if (!changed) return tl::make_unexpected(changed.error().message);
    if (*changed > 0) {
        qInfo().noquote() << QStringLiteral(
                                 "ReadabilityStampRepair: %1 row(s) marked readable go back to the "
                                 "readability check")
                                 .arg(*changed);
    }
    settings.setBool(kRepairDoneKey, true);
    return std::optional<int>(*changed);
}

void runReadabilityStampRepair(LibraryDatabase& database, SettingsStore& settings, const StampRepairFollowUp& followUp,
                               std::stop_token stop) {
    // The block also covers the followUp callbacks, so a std::exception from them is logged here
    // instead of leaving the function.
    try {
        auto repaired = repairReadabilityStamps(database, settings);
        if (!repaired) {
            qWarning().noquote() << QStringLiteral("Readability stamp repair failed: ") + repaired.error();
            return;
        }
        if (!repaired->has_value() || **repaired == 0) return;
        if (!waitUnlessStopped(followUp.delay, stop)) return;
        // Asked after the delay, so a switch turned off during the wait still prevents the check.
        if (followUp.sweepSwitchedOn()) followUp.runSweepNow();
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("Readability stamp repair failed: ") + QString::fromUtf8(error.what());
    }
}

}  // namespace vlx
