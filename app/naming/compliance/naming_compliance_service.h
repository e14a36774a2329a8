#pragma once

#include "app/naming/compliance/compliance_cache.h"
#include "app/naming/compliance/compliance_result.h"
#include "app/naming/settings/naming_settings.h"

#include <QFuture>
#include <QStringList>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace vlx {

class ComplianceState;
class LibraryDatabase;
class SettingsStore;

// Checks every episode row with a show name and every film row with a title
// against the name the naming settings give it now (the user's chosen show or
// film name in place of the stored one). Blocking; it lets other work on its
// thread run every 128 rows. Throws when the rows cannot be read.
ComplianceResult checkNamingCompliance(LibraryDatabase& database, const NamingSettingsSnapshot& settings);

// checkNamingCompliance on a one-off thread with its own client of the
// database worker, or at once on the calling thread before the worker exists.
QFuture<ComplianceResult> runComplianceCheck(const std::shared_ptr<LibraryDatabase>& database,
                                             const NamingSettingsSnapshot& settings);

struct NamingComplianceParts {
    // The library database open now; nothing before one is bound.
    std::function<std::shared_ptr<LibraryDatabase>()> database;
    SettingsStore* settings = nullptr;
    ComplianceState* state = nullptr;
    QString appDataFolder;
};

// Keeps the shared compliance result, its cache file and the time of the last
// check in step with one another. Safe from any thread; the blocking calls
// belong off the UI thread.
class NamingComplianceService {
public:
    explicit NamingComplianceService(NamingComplianceParts parts);

    // Checks the library with the naming settings as they stand, then writes
    // the cache, publishes the result and stamps "cvn_last_compliance_scan_ms".
    // Checks never overlap: a caller that comes while one runs gets that
    // check's result. A check that a naming change overtook publishes nothing,
    // since its names are no longer the ones the settings give. Throws when
    // the check fails. The result is the one published, never null.
    std::shared_ptr<const ComplianceResult> checkAndPublish();

    // Takes the files that were just renamed (their old paths) out of the
    // cached result, writes it back when that changed it and publishes what
    // the cache now holds, nothing included.
    std::shared_ptr<const ComplianceResult> dropRenamedFromCompliance(const QStringList& oldPaths);

    // While no result is published, reads the cache on a one-off thread and
    // publishes what it holds if the state is still empty then.
    QFuture<void> loadCachedComplianceIfEmpty();
    // While neither a result nor an overview is published, reads the cache's
    // overview on a one-off thread and publishes it if the state is still
    // empty then. A screen that shows only counts asks for this: the list of
    // a large library stays on disk until a screen asks for the result.
    QFuture<void> loadCachedOverviewIfEmpty();

    // Throws the result away (the naming settings changed or a library root
    // went): the cache file is deleted and the state emptied.
    void invalidate();

private:
    std::shared_ptr<const ComplianceResult> runAndPublish();
    quint64 currentGeneration();
    // Calls `publish` under the publishing lock unless `invalidate` ran since
    // `startedIn` was current.
    void publishUnlessInvalidatedSince(quint64 startedIn, const std::function<void()>& publish);

    NamingComplianceParts parts_;
    ComplianceCacheService cache_;
    // Cache writes and publishing happen under it, so a rename's pruning and a
    // check's result never interleave.
    std::mutex publishMutex_;
    quint64 generation_ = 0;  // under publishMutex_; raised by invalidate
    std::mutex flightMutex_;
    std::optional<std::shared_future<std::shared_ptr<const ComplianceResult>>> inFlight_;
};

}  // namespace vlx
