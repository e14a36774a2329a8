#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/server_match_change.h"
#include "app/servers/media_server_connection.h"

#include <QString>

#include <map>
#include <mutex>
#include <tuple>

namespace vlx::match_audit {

// What the servers had before changes that were sent without an answer in
// time. Such a change may land late; a retry then reads the target back as
// the item's match, so it records the match kept here from the first try,
// and a put-back from the Track Record restores what the item really had.
// Kept per server (name and type) and item for the program's life; safe on
// any thread.
class UnansweredFixPriors {
public:
    // What the server has before a fix of `issue` to `target`
    // (`withPriorOnServer`); when the server holds the target already and an
    // unanswered try of the same change kept what it had then, that.
    ServerMatchIssue before(const ServerMatchIssue& issue, const servers::MediaServerConnection& connection,
                            const servers::ServerMatchTarget& target);
    // After a try from `before`: an unconfirmed change keeps it for the next
    // try, a taken one lets it go.
    void settle(const ServerMatchIssue& before, const servers::ServerMatchTarget& target,
                servers::ServerMatchWrite write);

private:
    using ItemKey = std::tuple<QString, QString, QString>;  // server name, server type, item
    struct Kept {
        ServerMatchSide prior;
        servers::ServerMatchTarget target;
    };

    std::mutex mutex_;
    std::map<ItemKey, Kept> kept_;
};

}  // namespace vlx::match_audit
