#pragma once

#include "app/db/tables/server_connections.h"
#include "app/servers/plex_connection.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vlx::servers {

class SavedServerConnections;

// Why a Plex TV library still depends on TheTVDB, which Plex stops using as a
// metadata source.
enum class PlexTvdbReason { legacyAgent, libraryOrdering, showOverrides };

struct PlexTvdbLibraryIssue {
    QString libraryTitle;
    PlexTvdbReason reason = PlexTvdbReason::legacyAgent;
    QStringList shows;  // by lower-cased title
};

struct PlexTvdbServerNotice {
    QString serverName;
    std::vector<PlexTvdbLibraryIssue> issues;  // in the server's library order
};

// Whether an episode-ordering setting is one of TheTVDB's: "aired", "dvd" or
// "absolute", or anything beginning "tvdb" (trimmed, any letter case).
bool isKnownEpisodeOrder(const std::optional<QString>& ordering);

// The libraries that depend on TheTVDB: on the legacy TheTVDB agent (every
// show), ordered by TheTVDB (the shows that follow the library or are set to
// a TheTVDB order themselves), or else with shows set to a TheTVDB order
// (only when there is one).
std::vector<PlexTvdbLibraryIssue> findPlexTvdbIssues(const std::vector<PlexTvLibrary>& libraries);

// "<server>: <library> <reason> (<n> show|shows)".
QString plexTvdbIssueHeader(const QString& serverName, const PlexTvdbLibraryIssue& issue);

// The notice of every saved Plex server not marked local, in stored order,
// read one after another; a server that cannot be read is left out with a
// log line. Blocking (secure store, network): call it on a worker.
std::vector<PlexTvdbServerNotice> readPlexTvdbNotices(const SavedServerConnections& connections,
                                                      const std::vector<ServerConnectionRow>& rows);

}  // namespace vlx::servers
