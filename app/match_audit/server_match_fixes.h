#pragma once

#include "app/db/tables/server_match_issues_audit_caches.h"
#include "app/match_audit/unanswered_fix_priors.h"
#include "app/servers/media_server_connection.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vlx {
class Clock;
class LibraryDatabase;
class ProcessingCenter;
}  // namespace vlx

namespace vlx::servers {
class SavedServerConnections;
}

namespace vlx::match_audit {

class MatchChecker;
struct AuditFixOutcome;
struct AuditFixServices;
struct ReconciliationRow;
struct IssueFixRun;

// How a fix of one issue on its server ended.
enum class IssueFixStatus {
    fixed,             // the server took the local match
    needsManualMatch,  // no local TMDB or TVDB id, or no server item id: nothing sent
    noConnection,      // the issue's server is not saved (or has no token): nothing sent
    refused,           // the server did not take it
    noAnswer,          // the time ran out before the change was sent: nothing changed
    unconfirmed,       // sent, but no answer in time: it may have been applied, so re-check it
};

struct IssueFixOutcome {
    IssueFixStatus status = IssueFixStatus::refused;
    // Why nothing was sent to the server (no connection), why it refused
    // when it said, or what a change without an answer means.
    std::optional<QString> message;
    // Fixed: whether the Track Record holds the change, so that it can be
    // put back from there.
    bool recorded = false;
    // Fixed: whether the server was asked to rescan.
    bool refreshed = false;
};

// What a change the server did not answer in time means: "The server did
// not answer within 120 seconds", and when the change had been sent, that it
// may have been applied and should be re-checked before another try.
QString unansweredFixText(servers::ServerMatchWrite write, std::chrono::milliseconds limit);

// The title sent to a server for an issue: its local title, else the file
// name of its path without the extension.
QString fixTitleOf(const ServerMatchIssue& issue);
// A show when the issue has a local season, else a film.
servers::ServerMatchKind fixKindOf(const ServerMatchIssue& issue);
// The media type a Track Record entry keeps for a kind: "TV" or "Movie".
QString serverMatchKindWord(servers::ServerMatchKind kind);
// What the server is told to match the issue's item to: the local ids and
// `fixTitleOf`, as a show or a film by `fixKindOf`.
servers::ServerMatchTarget fixTargetOf(const ServerMatchIssue& issue);

// The issue with the match its server holds now where the fix will write:
// Jellyfin and Emby take a show's match on the series item, whose ids the
// episode's issue does not carry, so they are read from the server for the
// Track Record's "prior" (a put-back then restores the series' match). Any
// other issue, or one whose series cannot be read, as it is.
ServerMatchIssue withPriorOnServer(const ServerMatchIssue& issue, const servers::MediaServerConnection& connection,
                                   bool tv);

// The other episodes' issues that a fix of this one settles: Plex takes a
// match for the whole show, so the episodes of the same server show on the
// same server with the same local match go with it. None for a film or for
// Jellyfin and Emby, which are told per item.
std::vector<ServerMatchIssue> settledWithShow(const std::vector<ServerMatchIssue>& issues,
                                              const ServerMatchIssue& fixed);

// Sets matches on the servers from the Match Checker's issues. Every call
// goes to the issue's own server (the saved server whose name and type both
// equal the issue's), never another of the same type, and every accepted
// change is written to the Track Record as a "server_match" entry. Blocking
// (database, secure store, network): call it on a worker.
class ServerMatchFixes {
public:
    ServerMatchFixes(std::shared_ptr<LibraryDatabase> database,
                     std::shared_ptr<const servers::SavedServerConnections> connections, MatchChecker& checker,
                     const Clock& clock, ProcessingCenter* center = nullptr,
                     std::chrono::milliseconds fixLimit = servers::kServerMatchWriteLimit);

    // Fixes an issue of the server audit's list: the server is told the
    // local ids and title; on success the change is recorded, the server
    // asked to rescan, and the issue dismissed from the list at once and from
    // the stored snapshot on the database worker, with the issues of the
    // show's other episodes the change settles (`settledWithShow`).
    IssueFixOutcome fixAuditIssue(const ServerMatchIssue& issue);

    // Fixes a stored issue of the match scan ("Fix on <server>" of the
    // disagreements list): the server is told the local ids and title (a
    // show when either side has a season); on success the row, with the rows
    // of the show's other episodes the change settles (`settledWithShow`),
    // becomes "fixed_on_server" and the change is recorded. The server is not asked
    // to rescan. A refusal carries the server's own error as its message.
    IssueFixOutcome fixStoredIssue(const ServerMatchIssue& issue);

    // "Fix on server" of the Server sync screen: the row's own server is told
    // the library's ids and title (a show when either side has a season) and
    // the change is recorded; nothing is stored about the row itself.
    IssueFixOutcome fixReconciliationRow(const ReconciliationRow& row);

    // "Auto-fix all" of the server audit: `autoFixAuditIssues` over these
    // issues, listed in the Processing Center.
    AuditFixOutcome fixAuditIssues(const std::vector<ServerMatchIssue>& issues);
    // "Auto-fix all" of the disagree mode: `autoFixOpenIssues` over these
    // stored issues, listed in the Processing Center.
    AuditFixOutcome fixOpenIssues(const std::vector<ServerMatchIssue>& issues);
    // The push review's staged push: `pushIssueFixes` over the chosen stored
    // issues with their progress, then every server that took a change is
    // asked to rescan (a refusal is only logged).
    IssueFixRun pushStagedMatches(const std::vector<ServerMatchIssue>& issues,
                                  const std::function<void(int done, int total)>& progress);

private:
    // The services of a run of several fixes, sharing these fixes' priors.
    AuditFixServices runServices() const;
    // Tells the issue's own server the local match and records the change.
    IssueFixOutcome fixOnItsServer(const ServerMatchIssue& issue, bool tv);
    // The connection of the issue's server when the issue can be fixed
    // there; else the outcome that ends the fix before anything is sent.
    Result<std::unique_ptr<servers::MediaServerConnection>, IssueFixOutcome> connectionToFix(
        const ServerMatchIssue& issue) const;

    std::shared_ptr<LibraryDatabase> database_;
    std::shared_ptr<const servers::SavedServerConnections> connections_;
    MatchChecker& checker_;
    const Clock& clock_;
    ProcessingCenter* center_;
    // How long one change may take before it counts as unanswered.
    std::chrono::milliseconds fixLimit_;
    std::shared_ptr<UnansweredFixPriors> priors_ = std::make_shared<UnansweredFixPriors>();
};

}  // namespace vlx::match_audit
