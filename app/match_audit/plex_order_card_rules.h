#pragma once

#include "app/db/tables/server_connections.h"
#include "app/match_audit/plex_order_check.h"

#include <vector>

namespace vlx::match_audit {

// What the numbering check's card says. Pure.

// The card shows only while a saved Plex server not marked local exists,
// the servers the check reads.
bool offersPlexOrderCard(const std::vector<ServerConnectionRow>& rows);
// After "Episode numbering in Plex: ": the phase while running, "Not
// checked yet", else how many shows need a look (or "Nothing to change")
// and when it was checked ("Dec 15, 2026 6:30 PM").
QString plexOrderStatus(const PlexOrderCheckState& state);
// "Check numbering" before the first result, "Check again" after.
QString plexOrderButtonText(const PlexOrderCheckState& state);
// "The Movie Database", "TheTVDB (Aired)", … ; any other value as it is.
QString plexOrderingLabel(const QString& ordering);
// "S01E02".
QString formatSeasonEpisode(int season, int episode);
// The sentence of a finding's kind.
QString plexOrderKindText(const PlexOrderFinding& finding);
// "• S01E01 in your files is S02E01 in Plex".
QString plexOrderExampleLine(const PlexOrderExample& example);
// "2 files were not compared (…)."; none when every file was.
std::optional<QString> plexNotComparedLine(int notCompared);
// The findings a server's section lists: all, or those with something to
// change; by kind, then by show title ignoring case.
std::vector<PlexOrderFinding> listedPlexFindings(const PlexOrderServerResult& server, bool showAll);
// "<server>: 2 listed, 5 with nothing to change hidden".
QString plexServerSectionHeader(const PlexOrderServerResult& server, std::size_t listed);
// A section opens by itself with 1 to 20 listed findings.
bool plexServerSectionStartsOpen(std::size_t listed);

}  // namespace vlx::match_audit
