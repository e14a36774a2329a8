/*
 * Builds the objects of the match audit and joins them: the checker, the fixes and the revert
 * service share one set of saved server connections. The Plex order check is made on first use,
 * and pulling server matches borrows the proxy for series names.
 */
#include "app/match_audit/match_checker_parts.h"

#include "app/core/app_paths.h"
#include "app/core/json_fields.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/match_audit/match_checker.h"
#include "app/match_audit/online_identification.h"
#include "app/match_audit/plex_order_check.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_match_revert.h"
#include "app/match_audit/server_reachability.h"
#include "app/servers/saved_server_connections.h"

#include <QDir>

namespace vlx::match_audit {

// The revert service is built from connections_, so that member must be declared before it. The
// checker is made ahead of the fixes, which take a reference to it.
MatchCheckerParts::MatchCheckerParts(Collaborators c)
    : connections_(std::make_shared<servers::SavedServerConnections>(c.database, c.secrets, c.clock)),
      reachability_(std::make_shared<ServerReachability>()),
      online_(std::make_unique<OnlineIdentifier>(c.proxy, c.tmdbIds)),
      revert_(std::make_shared<ServerMatchRevertService>(c.database, connections_, c.clock)),
      database_(c.database),
      clock_(c.clock),
      proxy_(c.proxy) {
    checker_ = std::make_unique<MatchChecker>(
        MatchCheckerServices{c.database, connections_, c.settings, c.clock, reachability_, online_->lookup(),
                             std::move(c.nameFile), std::move(c.statisticsChanged)});
    fixes_ = std::make_unique<ServerMatchFixes>(c.database, connections_, *checker_, c.clock, c.center);
}

MatchCheckerParts::~MatchCheckerParts() = default;

PlexOrderCheck& MatchCheckerParts::plexOrderCheck() {
    // Callers on several threads get the same object, and later ones wait until it is built. The
    // server list is read when the check asks for it, not here.
    std::call_once(plexOrderMade_, [this] {
        plexOrderCheck_ = std::make_unique<PlexOrderCheck>(
            database_, PlexOrderCheckStore(QDir(appDataDirectory()).filePath(QStringLiteral("plex_order_check.json"))),
            [this] { return plexOrderServers(*database_, *connections_); }, clock_);
    });
    return *plexOrderCheck_;
}

Result<PulledMatches> MatchCheckerParts::pullServerMatches() {
    // The namespace is spelled out because this method hides the free function of the same name. A
    // failed look-up, a missing series and a blank name all give no name.
    return match_audit::pullServerMatches(*database_, *connections_, [this](qint64 id) -> std::optional<QString> {
        auto series = proxy_.seriesDetails(id);
        if (!series || !*series) return std::nullopt;
        const QString name = (*series)->nameAsWritten.trimmed();
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    });
}

}  // namespace vlx::match_audit
