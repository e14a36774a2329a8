#pragma once

#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/integrity/integrity_schedule.h"
#include "app/core/guarded_continuation.h"
#include "app/views/dashboard/compliance/dashboard_check_run.h"

#include <QString>

#include "app/base/result.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace vlx {

class Clock;
class SettingsStore;

// Progress reports closer together than this only update the numbers.
inline constexpr qint64 kIntegrityProgressRedrawMs = 250;

struct IntegrityRunServices {
    // The library-wide integrity scan until `stop` fires; blocks; yields the
    // number of files flagged, or why it could not run (another integrity
    // pass runs, the library cannot be read, it was stopped).
    std::function<Result<int>(const IntegrityScanOptions& options, std::stop_token stop)>
        runIntegrityScan;
    SettingsStore* settings = nullptr;
    const Clock* clock = nullptr;
    // Makes the statistics read again after the scan changed them; may be empty.
    std::function<void()> reloadStatistics;
    // Where the scan runs; its owner stops it and waits before the library closes.
    BackgroundRunner runInBackground;
};

// How a scan started from the dashboard ended.
struct IntegrityScanOutcome {
    int flagged = 0;
    std::optional<QString> skippedNote;  // files left alone because their folders cannot be reached
    int unchanged = 0;                   // files not checked: unchanged since their last check
};
// "Integrity scan complete — <n> issue(s) found".
QString integrityNoticeTitle(int flagged);
// What the notice says under its title: "<n> skipped as unchanged since their
// last check." and the skipped folders' note; none when neither applies.
std::optional<QString> integrityNoticeText(const IntegrityScanOutcome& outcome);
// A clean scan is a success; flagged files or skipped folders a warning.
bool integrityNoticeIsWarning(const IntegrityScanOutcome& outcome);
// "Starting…" before the first report, then "Scanning <done> / <total>…".
QString integrityRunningLabel(int done, int total);

// The integrity scan as the dashboard starts it: under the re-run lock, with
// its progress shown at most about four times a second (and always the last
// report), recorded in the settings when it succeeds.
class IntegrityRun final : public DashboardCheckRun {
    Q_OBJECT
public:
    explicit IntegrityRun(QObject* owner);

    // Starts a scan; false when the lock refuses it, one runs already or the
    // scan or a runner is not in this build.
    bool run(const IntegrityRunServices& services);

    int done() const { return done_; }
    int total() const { return total_; }

    // A progress report, on the UI thread, at `nowMs` (ms since the epoch).
    void onProgress(int done, int total, qint64 nowMs);

Q_SIGNALS:
    void finished(const IntegrityScanOutcome& outcome);
    void failed(const QString& error);

private:
    int done_ = 0;
    int total_ = 0;
    qint64 progressShownAtMs_ = 0;
};

}  // namespace vlx
