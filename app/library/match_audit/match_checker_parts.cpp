#include "app/library/match_audit/match_checker_parts.h"

#include "app/library/match_audit/match_checker.h"
#include "app/library/match_audit/online_identification.h"
#include "app/library/match_audit/server_match_fixes.h"
#include "app/library/match_audit/server_match_revert.h"
#include "app/library/match_audit/server_reachability.h"
#include "app/servers/saved_server_connections.h"

namespace vlx::match_audit {

MatchCheckerParts::MatchCheckerParts(Collaborators c)
    : connections_(std::make_shared<servers::SavedServerConnections>(c.database, c.secrets, c.clock)),
      reachability_(std::make_shared<ServerReachability>()),
      online_(std::make_unique<OnlineIdentifier>(c.proxy, c.tmdbIds)),
      revert_(std::make_shared<ServerMatchRevertService>(c.database, connections_, c.clock)) {
    checker_ = std::make_unique<MatchChecker>(
        MatchCheckerServices{c.database, connections_, c.settings, c.clock, reachability_, online_->lookup()});
    fixes_ = std::make_unique<ServerMatchFixes>(c.database, connections_, *checker_, c.clock, c.center);
}

MatchCheckerParts::~MatchCheckerParts() = default;

}  // namespace vlx::match_audit
