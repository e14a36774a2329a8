/*
 * Finds the TV libraries on saved Plex servers that still depend on TheTVDB and words the notice
 * about them. `readPlexTvdbNotices` opens a connection per row through `SavedServerConnections`,
 * reads that server's libraries and hands them to `findPlexTvdbIssues`, which works purely on the
 * data it is given. A server that fails costs only its own notice, as the loop moves on to the
 * next row. `plexTvdbIssueHeader` later turns one issue into a line of text.
 */
#include "app/servers/plex_tvdb_notice.h"

#include "app/servers/saved_server_connections.h"

#include <algorithm>

namespace vlx::servers {
namespace {

// An unset or blank setting means the show has no order of its own, so the library's order applies
// to it.
bool followsTheLibraryOrder(const std::optional<QString>& ordering) {
    return !ordering || ordering->trimmed().isEmpty();
}

QString plexTvdbReasonPhrase(PlexTvdbReason reason) {
    switch (reason) {
        case PlexTvdbReason::legacyAgent:
            return QStringLiteral("uses the older TheTVDB agent");
        case PlexTvdbReason::libraryOrdering:
            return QStringLiteral("orders episodes by TheTVDB");
        case PlexTvdbReason::showOverrides:
            break;
    }
    // `showOverrides` breaks out of the switch to land here, which also gives the function a
    // return value on every path.
    return QStringLiteral("has shows set to TheTVDB order");
}

}  // namespace

bool isKnownEpisodeOrder(const std::optional<QString>& ordering) {
    // A missing setting becomes an empty string, which matches nothing below. " DVD " is reduced
    // to "dvd" and matches.
    const QString order = ordering.value_or(QString()).trimmed().toLower();
    return order == QLatin1String("aired") || order == QLatin1String("dvd") || order == QLatin1String("absolute") ||
           order.startsWith(QLatin1String("tvdb"));
}

std::vector<PlexTvdbLibraryIssue> findPlexTvdbIssues(const std::vector<PlexTvLibrary>& libraries) {
    std::vector<PlexTvdbLibraryIssue> issues;
    for (const PlexTvLibrary& library : libraries) {
        // The issue starts as `showOverrides`, and the last branch below relies on that since it
        // sets no reason itself.
        PlexTvdbLibraryIssue issue{library.title, PlexTvdbReason::showOverrides, {}};
        if (library.agent == QStringLiteral("com.plexapp.agents.thetvdb")) {
            issue.reason = PlexTvdbReason::legacyAgent;
            for (const PlexShowEntry& show : library.shows) issue.shows << show.title;
        } else if (isKnownEpisodeOrder(library.showOrdering)) {
            issue.reason = PlexTvdbReason::libraryOrdering;
            for (const PlexShowEntry& show : library.shows) {
                // A show with its own order outside the known ones overrides the library and is
                // left out, even though the library itself is reported.
                if (followsTheLibraryOrder(show.showOrdering) || isKnownEpisodeOrder(show.showOrdering)) {
                    issue.shows << show.title;
                }
            }
        } else {
            for (const PlexShowEntry& show : library.shows) {
                if (isKnownEpisodeOrder(show.showOrdering)) issue.shows << show.title;
            }
        }
        // Titles differing only in letter case compare equal, and the stable sort keeps those in
        // the library's order.
        std::stable_sort(issue.shows.begin(), issue.shows.end(),
                         [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
        // The first two reasons concern the library itself, so it is reported even with no shows
        // listed. With `showOverrides` an empty list means there is nothing to report.
        if (issue.reason != PlexTvdbReason::showOverrides || !issue.shows.isEmpty()) issues.push_back(issue);
    }
    return issues;
}

QString plexTvdbIssueHeader(const QString& serverName, const PlexTvdbLibraryIssue& issue) {
    const auto count = issue.shows.size();
    return serverName + QStringLiteral(": ") + issue.libraryTitle + u' ' + plexTvdbReasonPhrase(issue.reason) +
           QStringLiteral(" (") + QString::number(count) +
           (count == 1 ? QStringLiteral(" show)") : QStringLiteral(" shows)"));
}

std::vector<PlexTvdbServerNotice> readPlexTvdbNotices(const SavedServerConnections& connections,
                                                      const std::vector<ServerConnectionRow>& rows) {
    std::vector<PlexTvdbServerNotice> notices;
    for (const ServerConnectionRow& row : rows) {
        if (row.serverType != QLatin1String("plex") || row.isLocal) continue;
        auto connection = connections.connectionForRow(row);
        if (!connection) {
            qWarning().noquote() << QStringLiteral("[PlexTvdbNotice] ") + row.name + QStringLiteral(" not read: ") +
                                        connection.error();
            continue;
        }
        const auto* plex = dynamic_cast<const PlexConnection*>(connection->get());
        // Covers two cases: a row without a token yields a null pointer, which `dynamic_cast`
        // passes through as null, and any other connection class fails the cast. Neither is
        // logged.
        if (plex == nullptr) continue;
        const auto libraries = plex->readPlexTvLibraries({});
        if (!libraries) {
            qWarning().noquote() << QStringLiteral("[PlexTvdbNotice] ") + row.name + QStringLiteral(" not read: ") +
                                        libraries.error().message();
            continue;
        }
        auto issues = findPlexTvdbIssues(*libraries);
        if (!issues.empty()) notices.push_back({row.name, std::move(issues)});
    }
    return notices;
}

}  // namespace vlx::servers
