/*
 * Remembers what an item was matched to before a fix whose outcome stayed unconfirmed, so that a
 * retry still knows it. A caller asks `before` ahead of the write and hands that result to
 * `settle` afterwards. Both meet in `kept_`, which the mutex guards.
 */
#include "app/match_audit/unanswered_fix_priors.h"

#include "app/match_audit/server_match_fixes.h"

namespace vlx::match_audit {

namespace {

// Whether the item as read carries one of the ids the fix sends.
bool holdsFixTarget(const ServerMatchIssue& read, const servers::ServerMatchTarget& target) {
    // An id the target lacks is skipped first, so two empty ids do not count as a match.
    return (target.tmdbId && read.serverTmdbId == target.tmdbId) ||
           (target.tvdbId && read.serverTvdbId == target.tvdbId);
}

bool sameFixTarget(const servers::ServerMatchTarget& a, const servers::ServerMatchTarget& b) {
    return a.kind == b.kind && a.tmdbId == b.tmdbId && a.tvdbId == b.tvdbId;
}

}  // namespace

ServerMatchIssue UnansweredFixPriors::before(const ServerMatchIssue& issue,
                                             const servers::MediaServerConnection& connection,
                                             const servers::ServerMatchTarget& target) {
    ServerMatchIssue read = withPriorOnServer(issue, connection, target.kind == servers::ServerMatchKind::tv);
    if (!holdsFixTarget(read, target)) return read;
    // Locked only after `withPriorOnServer` returned, so one item's lookup does not hold up other
    // threads.
    const std::lock_guard lock(mutex_);
    const auto found = kept_.find({issue.serverName, issue.serverType, issue.serverGuid.value_or(QString())});
    if (found == kept_.end() || !sameFixTarget(found->second.target, target)) return read;
    read.serverTitle = found->second.prior.title;
    read.serverTmdbId = found->second.prior.tmdbId;
    read.serverTvdbId = found->second.prior.tvdbId;
    return read;
}

void UnansweredFixPriors::settle(const ServerMatchIssue& before, const servers::ServerMatchTarget& target,
                                 servers::ServerMatchWrite write) {
    const ItemKey key{before.serverName, before.serverType, before.serverGuid.value_or(QString())};
    const std::lock_guard lock(mutex_);
    // A retry passes in the match that `before` took from `kept_`, so assigning again keeps the
    // first try's values. Any other outcome than these two leaves the entry as it is.
    if (write == servers::ServerMatchWrite::unconfirmed) {
        kept_.insert_or_assign(key, Kept{{before.serverTitle, before.serverTmdbId, before.serverTvdbId}, target});
    } else if (write == servers::ServerMatchWrite::taken) {
        kept_.erase(key);
    }
}

}  // namespace vlx::match_audit
