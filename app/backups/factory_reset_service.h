#pragma once

#include "app/backups/app_data_sweep.h"

#include <QString>

namespace vlx {

class Clock;
class LibraryDatabase;

// Set at the launch that finished an erase after wrong attempts, to the local
// time (ISO 8601, no zone); first-run setup tells the user about the erase
// while it exists and removes it.
inline constexpr QLatin1StringView kErasedAfterWrongAttemptsKey{"vlx_erased_after_wrong_attempts"};

// Returns the application to its first-run state by destroying its own data:
// the database files, every secret of the secure store, every setting and the
// known state files; after too many wrong PIN or password entries also the
// rest of the application-data folder. The user's media files are never
// touched. A file that cannot go is left for the next launch, which finishes
// the reset before the database is opened: the pending marker is the
// service's only memory between runs.
//
// Both operations block on the disk and the secure store (a file that resists
// is tried for about 1.8 s): run them on a worker, or at start-up before the
// window shows anything.
class FactoryResetService {
public:
    explicit FactoryResetService(FactoryResetContext context, const Clock& clock);

    // The running program's folders, secure store and settings store.
    static FactoryResetContext runningProgramContext();

    // Writes the pending marker and sweeps. Does not close the database and
    // does not end the process: the caller closes the database first and ends
    // the process afterwards. True when the sweep ran to its end; a failure is
    // logged ("FactoryResetService: reset failed — ...") and gives false. The
    // marker stays in both cases.
    bool resetAppData(FactoryResetReason reason = FactoryResetReason::factory);

    // The start-up step, after the secure store is installed and before the
    // database pre-flight: when a marker is there, sweeps again with the
    // reason it names, removes it and (after wrong attempts) leaves the notice
    // key. True when it found a marker and finished the reset.
    bool finishPendingReset();

private:
    bool writePendingMarker(FactoryResetReason reason);
    FactoryResetReason readPendingReason(const QString& markerText) const;
    QString markerPath() const;

    FactoryResetContext context_;
    const Clock& clock_;
};

// The same for the running program (its folders, stores and the system clock).
bool resetAppData(FactoryResetReason reason = FactoryResetReason::factory);
bool finishPendingReset();

// Writes the audit entry "factory_reset" with the details {"kind": kind} into
// `database` (nothing without one) and waits for it. A failure is logged
// ("AuditLog: factory_reset entry not written: ...") and never stops the
// reset. Blocks on the database: call it off the UI thread.
void recordFactoryResetAudit(LibraryDatabase* database, const QString& kind);

}  // namespace vlx
