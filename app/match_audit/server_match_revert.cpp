/*
 * Undoes a recorded server match by sending the server the match it held before. putBack checks
 * the entry, finds the server by the recorded name and type, writes the prior match, and only then
 * marks the entry and reopens the issues the change had settled. Until the server accepts, nothing
 * is changed locally, so a refused or unanswered attempt can be repeated.
 */
#include "app/match_audit/server_match_revert.h"

#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/match_audit/match_issue_store.h"
#include "app/match_audit/server_match_change.h"
#include "app/servers/saved_server_connections.h"

#include <QDebug>

namespace vlx::match_audit {

namespace {

// The message is shown as the reason; an entry that ends this way keeps its state.
RevertOutcome refused(const QString& message) {
    return RevertOutcome{false, message};
}

}  // namespace

// The clock is held by reference and must outlive the service.
ServerMatchRevertService::ServerMatchRevertService(std::shared_ptr<LibraryDatabase> database,
                                                   std::shared_ptr<const servers::SavedServerConnections> connections,
                                                   const Clock& clock, std::chrono::milliseconds limit)
    : database_(std::move(database)), connections_(std::move(connections)), clock_(clock), limit_(limit) {}

RevertOutcome ServerMatchRevertService::putBack(const TrackRecordEntry& entry) const {
    if (entry.changeType != u"server_match") return refused(QStringLiteral("Not a server match entry"));
    if (entry.revertedAt) return refused(QStringLiteral("Already put back"));
    const std::optional<ServerMatchChange> change = parseServerMatchChange(entry.details);
    if (!change) {
        return refused(
            QStringLiteral("This entry did not record what the server had before, so it cannot be put back"));
    }
    // One id is enough: a prior with only a TMDB id goes on, and the other id stays empty in the
    // target.
    if (!change->prior.tmdbId && !change->prior.tvdbId)
        return refused(QStringLiteral("The server had no match before this, and VLX cannot un-match an item"));
    auto connection = connections_->connectionForIssueServer(change->serverName, change->serverType);
    if (!connection) {
        // The detailed cause goes to the log, while the caller gets a shorter sentence naming the
        // server.
        qWarning().noquote() << u"ServerMatchRevertService: " + change->serverName + u": " + connection.error();
        return refused(change->serverName + u" is no longer connected, so the match cannot be put back");
    }
    servers::ServerMatchTarget target;
    // Matches the word written by serverMatchKindWord; any other text is taken as a film.
    target.kind = change->mediaType == u"TV" ? servers::ServerMatchKind::tv : servers::ServerMatchKind::movie;
    target.title = change->prior.title.value_or(QString());
    target.tmdbId = change->prior.tmdbId;
    target.tvdbId = change->prior.tvdbId;
    // Only `taken` leaves the switch; the other results return before the entry is touched.
    switch ((*connection)->fixMatch(change->itemId, target, limit_)) {
        case servers::ServerMatchWrite::taken:
            break;
        case servers::ServerMatchWrite::refused:
            return refused(change->serverName + u" refused the change");
        case servers::ServerMatchWrite::noAnswer:
            return refused(change->serverName + u" did not answer in time, so the match was not put back");
        case servers::ServerMatchWrite::unconfirmed:
            // Left unmarked: a second put-back after a re-check is safe, it sends the same match.
            return refused(change->serverName +
                           u" did not answer in time; the match may have been put back — re-check it before trying again");
    }
    // The entry passed in is const, so the mark goes on a copy and the caller's own object still
    // shows it as not reverted.
    TrackRecordEntry undone = entry;
    undone.revertedAt = clock_.now();
    if (const auto saved = saveTrackRecordEntry(*database_, undone); !saved) {
        // The server has its old match again; only the mark is missing, and
        // a second put-back would send the same match once more.
        qWarning().noquote() << u"ServerMatchRevertService: could not mark the entry undone - " + saved.error().message;
    }
    // The stored issues this change had settled disagree again.
    if (const auto reopened = MatchIssueStore(database_).reopenPutBack(change->serverName, change->serverType,
                                                                       change->itemId);
        !reopened)
        qWarning().noquote() << u"ServerMatchRevertService: the settled issues stay closed - " + reopened.error();
    qInfo().noquote() << u"ServerMatchRevertService: put back " + change->itemId + u" on " + change->serverName;
    // Success speaks for the server alone: it is reported even if marking the entry or reopening
    // the issues failed above, as both are only logged.
    return RevertOutcome{true, std::nullopt};
}

}  // namespace vlx::match_audit
