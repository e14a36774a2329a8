#pragma once

#include "app/base/result.h"
#include "app/match_audit/match_scan_rules.h"
#include "app/match_audit/reconciliation_run.h"
#include "app/match_audit/server_match_pull.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vlx {
class Clock;
class LibraryDatabase;
class MovieTmdbIdCache;
class ProcessingCenter;
class SettingsStore;
class VlxProxy;
class VlxSecureStorage;
}  // namespace vlx

namespace vlx::servers {
class SavedServerConnections;
}

namespace vlx::match_audit {

class MatchChecker;
class OnlineIdentifier;
class PlexOrderCheck;
class ServerMatchFixes;
class ServerMatchRevertService;
class ServerReachability;

// The Match Checker's services as the application holds them for the whole
// process: the checker with its state, the connections of the saved servers
// and which of them answered, the hosted look-up of the online pass, and
// the put-back of server match changes that the Track Record's undo uses.
class MatchCheckerParts {
public:
    struct Collaborators {
        std::shared_ptr<LibraryDatabase> database;
        std::shared_ptr<VlxSecureStorage> secrets;
        SettingsStore& settings;
        const Clock& clock;
        VlxProxy& proxy;
        MovieTmdbIdCache& tmdbIds;
        ProcessingCenter* center = nullptr;  // lists the fix runs
        MatchedFileNamer nameFile;           // the naming area's file names
        std::function<void()> statisticsChanged;
    };
    explicit MatchCheckerParts(Collaborators collaborators);
    ~MatchCheckerParts();

    MatchChecker& checker() { return *checker_; }
    std::shared_ptr<const servers::SavedServerConnections> connections() const { return connections_; }
    std::shared_ptr<const ServerMatchRevertService> revert() const { return revert_; }
    ServerMatchFixes& fixes() { return *fixes_; }
    std::shared_ptr<LibraryDatabase> database() const { return database_; }
    // The Plex numbering check with its last result (made on first use).
    PlexOrderCheck& plexOrderCheck();
    // The Server sync screen's last comparison, kept while the program runs.
    ReconciliationHistory& reconciliationHistory() { return reconciliationHistory_; }
    // "Pull from servers": the servers' ids into the library, the series
    // named through the hosted service (blocking: on a worker).
    Result<PulledMatches> pullServerMatches();

private:
    std::shared_ptr<servers::SavedServerConnections> connections_;
    std::shared_ptr<ServerReachability> reachability_;
    std::unique_ptr<OnlineIdentifier> online_;
    std::unique_ptr<MatchChecker> checker_;
    std::shared_ptr<const ServerMatchRevertService> revert_;
    std::unique_ptr<ServerMatchFixes> fixes_;
    std::shared_ptr<LibraryDatabase> database_;
    ReconciliationHistory reconciliationHistory_;
    std::unique_ptr<PlexOrderCheck> plexOrderCheck_;
    std::once_flag plexOrderMade_;
    const Clock& clock_;
    VlxProxy& proxy_;
};

}  // namespace vlx::match_audit
