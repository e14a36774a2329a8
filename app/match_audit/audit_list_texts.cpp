/*
 * Turns the state of an audit, its issues and the outcome of fixes into the texts, links and
 * groups of the audit list. Most functions here depend only on their arguments, with the current
 * time passed in as well, so the same input gives the same text. Two classes do keep state:
 * AuditListFolds remembers which servers and sections were toggled, and ServerScanWatch counts
 * polls until a server's scan can be taken as over. The grouping functions go through a sorted
 * map, so groups come out ordered by name.
 */
#include "app/match_audit/audit_list_texts.h"

#include "app/core/reason_summary.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/servers/server_records.h"

#include <QFileInfo>
#include <QUrl>

#include <map>

namespace vlx::match_audit {

namespace {

const QString kOfflineNote = QStringLiteral(
    "Online metadata checks were skipped (offline mode) — results come from your local library only. Enable online "
    "mode to also identify items your library doesn't know.");

}  // namespace

const std::vector<AuditListSection>& auditListSections() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<AuditListSection> sections{
        {MatchIssueKind::wrongMatch, QStringLiteral("Wrong match"),
         QStringLiteral("Server matched these to the wrong title"), false, QStringLiteral("a fix"),
         AuditSectionColour::red},
        {MatchIssueKind::noMatch, QStringLiteral("No match — VLX can identify"),
         QStringLiteral("Unmatched on the server; the file name says what these are"), true, QStringLiteral("a fix"),
         AuditSectionColour::orange},
        {MatchIssueKind::noMatchManual, QStringLiteral("Needs manual attention"),
         QStringLiteral("Couldn't identify these automatically — match them on the server"), true,
         QStringLiteral("a manual match"), AuditSectionColour::neutral},
    };
    return sections;
}

void AuditListFolds::toggleServer(const QString& serverName) {
    // remove() reports whether the name was in the set, so one call both tests and clears it: the
    // first toggle inserts the name, the second takes it out.
    if (!servers_.remove(serverName)) servers_.insert(serverName);
}

void AuditListFolds::toggleSection(const QString& serverName, const QString& sectionTitle) {
    // The key includes the server, so a section of the same title is toggled separately under each
    // server.
    const QString key = sectionKey(serverName, sectionTitle);
    if (!sections_.remove(key)) sections_.insert(key);
}

AuditListEmptyState noServerAudited(int savedServers) {
    if (savedServers == 0) {
        return AuditListEmptyState{
            QStringLiteral("No server connected"),
            QStringLiteral("There are no server items to check. Add a Plex, Jellyfin or Emby server in Settings → "
                           "Server Integrations, then press \"Audit servers.\"")};
    }
    return AuditListEmptyState{
        QStringLiteral("No server could be read"),
        QStringLiteral("None of your servers answered, so nothing was checked. Check that they are reachable in "
                       "Settings → Server Integrations, then press \"Audit servers.\"")};
}

// No value means there are issues to list. The order of the checks matters: issues are shown even
// if no server is counted as audited, and an audit that read no server is caught before the text
// that says nothing was found. An unknown number of saved servers is treated as none.
std::optional<AuditListEmptyState> auditListEmptyState(const MatchCheckerState& state) {
    if (!state.hasAuditResults) {
        return AuditListEmptyState{QStringLiteral("Audit your servers' matches"),
                                   QStringLiteral("Checks each file the server already has against the name on disk "
                                                  "and flags wrong or missing matches. Press \"Audit servers.\"")};
    }
    if (!state.issues.empty()) return std::nullopt;
    // An audit that read no server has no server items to speak of.
    if (state.auditedServers == 0) return noServerAudited(state.savedServers.value_or(0));
    QString text = state.skippedNoPathCount == 0
                       ? QStringLiteral("Every server item lines up with its file name.")
                       : QStringLiteral("Looked at %1 item(s). %2 had no file path to check by name.")
                             .arg(state.auditedCount)
                             .arg(state.skippedNoPathCount);
    if (state.onlineChecksSkipped) text += u"\n\n" + kOfflineNote;
    return AuditListEmptyState{QStringLiteral("No match issues found"), text};
}

ScanRecheckNotice scanRecheckNotice(const QString& serverName, const std::optional<QString>& error) {
    // The title says the scan finished even when there is an error, since the error concerns only
    // the check that followed.
    ScanRecheckNotice notice{serverName + u" scan finished — re-audited", false, {}};
    if (!error) return notice;
    notice.warning = true;
    // Only the first three lines of the error are shown, so a five-line message loses its last
    // two.
    notice.body = u"The re-check after the scan did not finish. Run the check again to see the latest results.\n" +
                  error->split(u'\n').mid(0, 3).join(u'\n');
    return notice;
}

std::optional<IssueWebLink> issueWebLink(const ServerMatchIssue& issue, const QMap<QString, QString>& machineIds,
                                         const QMap<QString, QString>& serverBaseUrls) {
    const QString guid = issue.serverGuid.value_or(QString());
    if (guid.isEmpty()) return std::nullopt;
    if (issue.serverType == u"plex") {
        const QString machine = machineIds.value(issue.serverName);
        if (machine.isEmpty()) return std::nullopt;
        // The key is itself a path inside a query value, so its slashes are encoded as well: guid
        // 123 becomes "%2Flibrary%2Fmetadata%2F123".
        const QString key = QString::fromLatin1(QUrl::toPercentEncoding(u"/library/metadata/" + guid));
        return IssueWebLink{u"https://app.plex.tv/desktop/#!/server/" + machine + u"/details?key=" + key,
                            QStringLiteral("Watch in Plex")};
    }
    if (issue.serverType != u"jellyfin" && issue.serverType != u"emby") return std::nullopt;
    QString base = serverBaseUrls.value(issue.serverName).trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    // Tested after trimming, so a base made up only of spaces and slashes gives no link either.
    // Removing the trailing slashes also avoids a double slash before "web".
    if (base.isEmpty()) return std::nullopt;
    return IssueWebLink{
        base + u"/web/#/details?id=" + QString::fromLatin1(QUrl::toPercentEncoding(guid)),
        issue.serverType == u"jellyfin" ? QStringLiteral("View in Jellyfin") : QStringLiteral("View in Emby")};
}

QString mediaFilterText(MediaFilter filter) {
    switch (filter) {
        case MediaFilter::movies:
            return QStringLiteral("Movies");
        case MediaFilter::tv:
            return QStringLiteral("TV");
        // Leaves the switch for the shared return below, which also covers a value outside the
        // enumerators.
        case MediaFilter::all:
            break;
    }
    return QStringLiteral("All");
}

// An issue counts as TV as soon as either side has a season, and season 0 is enough. One without
// any season is treated as a film.
bool isTvIssue(const ServerMatchIssue& issue) {
    return issue.serverSeason.has_value() || issue.localSeason.has_value();
}

std::vector<ServerMatchIssue> filteredIssues(const std::vector<ServerMatchIssue>& issues, MediaFilter filter) {
    // This has to come first: the comparison below only tells `tv` from the rest, so `all` would
    // be filtered like `movies`.
    if (filter == MediaFilter::all) return issues;
    std::vector<ServerMatchIssue> kept;
    for (const ServerMatchIssue& issue : issues)
        if (isTvIssue(issue) == (filter == MediaFilter::tv)) kept.push_back(issue);
    return kept;
}

AuditListEmptyState filterEmptyState(MediaFilter filter) {
    // Meant for `movies` and `tv`; `all` would give the title "No All issues".
    const QString name = mediaFilterText(filter);
    return {u"No " + name + u" issues",
            u"No flagged " + name.toLower() +
                u" for the current filter. Switch the filter back to \"All\" to see every issue."};
}

// One item with nothing skipped gives "Audited 1 item"; none audited and three skipped gives
// "Audited 0 items · 3 skipped (no file path to check)".
QString auditSummaryText(int audited, int skippedNoPath) {
    QString text = QStringLiteral("Audited %1 item").arg(audited);
    if (audited != 1) text += u's';
    if (skippedNoPath >= 1) text += QStringLiteral(" · %1 skipped (no file path to check)").arg(skippedNoPath);
    return text;
}

QString auditProgressText(const MatchCheckerState& state) {
    // A total of 0 means the number of items is not known yet. The label changes its role with it:
    // it follows the count once there is a total, and before that it names the place the list is
    // read from.
    if (state.progressTotal != 0) {
        QString text = QStringLiteral("%1 of %2 checked").arg(state.progressDone).arg(state.progressTotal);
        if (!state.progressLabel.isEmpty()) text += u"  ·  " + state.progressLabel;
        return text;
    }
    return u"Reading the list from " +
           (state.progressLabel.isEmpty() ? QStringLiteral("your server") : state.progressLabel) + u"…";
}

QString autoRunLabel(const std::optional<QDateTime>& lastRun, const QDateTime& now) {
    if (!lastRun) return QStringLiteral("Has not run automatically yet");
    // Both divisions drop the remainder, so ages are rounded down: 119 minutes show as 1h, 1439 as
    // 23h, and 1500 make 25 hours, shown as 1d.
    const qint64 minutes = lastRun->secsTo(now) / 60;
    const qint64 hours = minutes / 60;
    if (minutes < 60) return QStringLiteral("Last automatic run: %1m ago").arg(minutes);
    if (hours > 23) return QStringLiteral("Last automatic run: %1d ago").arg(hours / 24);
    return QStringLiteral("Last automatic run: %1h ago").arg(hours);
}

QStringList fixConfirmationLines(const ServerMatchIssue& issue) {
    QStringList lines{u"This will set the match on your " + servers::serverLabel(issue.serverType) + u" server for:",
                      QFileInfo(issue.filePath).fileName(), QStringLiteral("VLX will match it to:")};
    // Each id line appears only if the issue carries that id, so there may be two, one or none.
    // The title line is there in every case.
    if (issue.localTvdbId) lines << QStringLiteral("  TVDB ID: %1").arg(*issue.localTvdbId);
    if (issue.localTmdbId) lines << QStringLiteral("  TMDB ID: %1").arg(*issue.localTmdbId);
    lines << u"  Title: " + fixTitleOf(issue);
    return lines;
}

int unmatchedIssueCount(const std::vector<ServerMatchIssue>& issues) {
    int count = 0;
    for (const ServerMatchIssue& issue : issues) {
        const auto kind = issueKindOf(issue);
        // Both kinds without an identified match are counted; wrong matches are not, because the
        // server did match those to something.
        if (kind == MatchIssueKind::noMatch || kind == MatchIssueKind::noMatchManual) ++count;
    }
    return count;
}

QString unmatchedHintText(const QString& serverName, int unmatched) {
    return QStringLiteral(
               "%1 has %2 items it hasn't matched to anything yet (no title or IDs — just file names). That usually "
               "means a library scan hasn't finished, or metadata providers are turned off for that library. Try a "
               "library scan on the server first — it may resolve most of these on its own, and match fixes pushed "
               "from VLX tend to fail while the server is busy scanning.")
        .arg(serverName)
        .arg(unmatched);
}

// Call this once per poll; true means stop polling. After a busy answer, two quiet ones in a row
// end the watch: busy, quiet, busy, quiet, quiet stops at the fifth. If the server was never seen
// busy, four quiet answers are needed, which leaves a scan time to start.
bool ServerScanWatch::answer(bool busy) {
    ++polls_;
    if (busy) {
        seenBusy_ = true;
        quiet_ = 0;
    } else {
        ++quiet_;
        if (quiet_ >= (seenBusy_ ? 2 : 4)) return true;
    }
    // The limit ends the watch even while the server is still busy, so true does not prove that
    // the scan is over.
    return polls_ >= kMaxPolls;
}

QString evidenceText(const std::optional<QString>& title, const std::optional<qint64>& season,
                     const std::optional<qint64>& episode) {
    if (!title) return QStringLiteral("Unknown");
    // Half a number is not shown: without both season and episode the title stands alone.
    if (!season || !episode) return *title;
    // Two digits are a minimum width: season 1, episode 2 gives "S01E02", and episode 100 gives
    // "E100". The title is joined on rather than passed to arg(), so a percent sign in it is left
    // untouched.
    return *title +
           QStringLiteral(" S%1E%2").arg(*season, 2, 10, QLatin1Char('0')).arg(*episode, 2, 10, QLatin1Char('0'));
}

std::vector<std::pair<QString, std::vector<ServerMatchIssue>>> issuesByShow(
    const std::vector<ServerMatchIssue>& issues) {
    // The map sorts by title, case-sensitively, while the issues inside a group keep their
    // incoming order. The name from the file is preferred as the key, then the server's title,
    // then "Unknown".
    std::map<QString, std::vector<ServerMatchIssue>> byShow;
    for (const ServerMatchIssue& issue : issues)
        byShow[issue.localTitle.value_or(issue.serverTitle.value_or(QStringLiteral("Unknown")))].push_back(issue);
    return {byShow.begin(), byShow.end()};
}

QString groupCountText(int issues, const QString& noun) {
    // For example "1 needs a fix" and "3 need a fix". The verb and the noun go in through one
    // arg() call, so the text of one is not searched for the other's placeholder.
    return QStringLiteral("%1 %2 %3")
        .arg(issues)
        .arg(issues == 1 ? QStringLiteral("needs") : QStringLiteral("need"), noun);
}

std::vector<std::pair<QString, std::vector<ServerMatchIssue>>> issuesByServer(
    const std::vector<ServerMatchIssue>& issues) {
    // The name is the key, so servers that share a name also share a group.
    std::map<QString, std::vector<ServerMatchIssue>> byName;
    for (const ServerMatchIssue& issue : issues) byName[issue.serverName].push_back(issue);
    return {byName.begin(), byName.end()};
}

// Builds up to three lines: reasons for failures, slow changes, and servers that did not refresh.
// The body is empty when there is nothing to tell.
QString fixRunNoticeBody(const AuditFixOutcome& outcome) {
    QStringList lines;
    QStringList reasons;
    // A failure without a message still adds an empty reason, so the line about failures is not
    // lost.
    for (const IssueFixResult& result : outcome.results)
        if (!result.ok) reasons << result.message.value_or(QString());
    if (!reasons.isEmpty()) lines << summarizeReasons(reasons, QStringLiteral("the server did not accept the change"));
    // Called before the number of changes is tested, so averagePerChange() must cope with a run
    // that changed nothing.
    const auto perChange = outcome.timing.averagePerChange();
    // Timing is mentioned only from an average of two seconds upwards, so a quick run does not get
    // this line.
    if (outcome.timing.changes > 0 && perChange >= std::chrono::seconds(2)) {
        lines << QStringLiteral(
                     "Each change took %1 on average, %2 of it waiting for the server to answer (slowest %3).")
                     .arg(formatFixDuration(perChange), formatFixDuration(outcome.timing.averageWait()),
                          formatFixDuration(outcome.timing.slowest));
    }
    if (outcome.serversNotRefreshed == 1) {
        lines << QStringLiteral(
            "One server did not refresh, so it may keep showing the old details until its next scan.");
    } else if (outcome.serversNotRefreshed > 1) {
        lines << QStringLiteral(
                     "%1 servers did not refresh, so they may keep showing the old details until their next "
                     "scan.")
                     .arg(outcome.serversNotRefreshed);
    }
    return lines.join(u'\n');
}

}  // namespace vlx::match_audit
