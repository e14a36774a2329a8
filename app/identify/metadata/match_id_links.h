#pragma once

#include <QString>

namespace vlx {

// The site a match-id link points to, and what it points at.
enum class MatchIdSite { tvdb, tmdb };
enum class MatchIdKind { episode, show, movie };

// One link of a match-id row: a page of a metadata site about an episode,
// a show or a film.
struct MatchIdLink {
    MatchIdSite site = MatchIdSite::tvdb;
    qint64 id = 0;
    MatchIdKind kind = MatchIdKind::show;
    QString address;
};

// "TVDB" or "TMDB", as the row labels its buttons.
QString matchIdSiteShortLabel(MatchIdSite site);
// "TheTVDB" or "The Movie Database".
QString matchIdSiteFullName(MatchIdSite site);
// "TVDB 81189"
QString matchIdLinkLabel(const MatchIdLink& link);
// "Open this show on TheTVDB"
QString matchIdLinkTooltip(const MatchIdLink& link);

}  // namespace vlx
