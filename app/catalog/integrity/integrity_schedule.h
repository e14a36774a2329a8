#pragma once

#include "app/catalog/scan/ffmpeg_tools.h"

#include <QFuture>
#include <QString>

#include "app/base/result.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

namespace vlx {

class Clock;
class IntegrityScan;
class LibraryDatabase;
class SettingsStore;

// When the last integrity scan finished (epoch ms), written by every scan, and
// how many library files there were then, written by the dashboard's own scan.
inline constexpr char kLastIntegrityScanMsKey[] = "cvn_last_integrity_scan_ms";
inline constexpr char kLastIntegrityScanFileCountKey[] = "cvn_last_integrity_scan_file_count";

// How long the schedule "cvn_integrity_scan_schedule" waits between scans:
// nothing for "manual" (or no setting), 7 days for "weekly", 30 days for
// "monthly" and any other value.
std::optional<std::chrono::milliseconds> integrityScanInterval(const std::optional<QString>& schedule);

// Runs the integrity scan when the schedule says one is due, and then stores
// the time in "cvn_last_integrity_scan_ms". A last scan time in the future
// (a clock set back) counts as due, so the schedule cannot stall. A failed
// scan stores nothing and its error comes back. Blocks the calling worker.
Result<void> maybeRunScheduledIntegrityScan(IntegrityScan& scan, SettingsStore& settings,
                                                           const Clock& clock, std::stop_token stop = {});

// When the last integrity scan finished (epoch ms, 0 when never) and how
// many files the dashboard's own scan counted (nothing when it never wrote it).
std::pair<qint64, std::optional<qint64>> readLastIntegrityScan(const SettingsStore& settings);

// Whether ffprobe can be found where the program looks for it (the "ffmpeg"
// folder beside the program, then the system package's folder; never PATH),
// so the dashboard never calls it present when the probe would find none.
// Looks at the disk off the calling thread.
QFuture<bool> isProbeAvailable(const FfmpegLocator& locator = FfmpegLocator());

// Once per installation ("vlx_readability_stamp_repair_v1"): sends the rows
// marked "OK" whose bit rate is below 16 kbit/s or whose size is below 16 MiB
// back to the readability check (status "Unknown", no check time). Yields the
// rows changed, or nothing when it had run before; the flag is set even when
// nothing changed.
Result<std::optional<int>> repairReadabilityStamps(LibraryDatabase& database, SettingsStore& settings);

// What follows a repair that changed rows: after the delay, unless stopped,
// the readability check runs at once when the scheduler and its job are on.
struct StampRepairFollowUp {
    std::function<bool()> sweepSwitchedOn;
    std::function<void()> runSweepNow;
    std::chrono::milliseconds delay{std::chrono::seconds(25)};
};

// The repair as the maintenance scheduler starts it, on a worker; failures
// are logged. `stop` fires when the scheduler goes away.
void runReadabilityStampRepair(LibraryDatabase& database, SettingsStore& settings, const StampRepairFollowUp& followUp,
                               std::stop_token stop);

}  // namespace vlx
