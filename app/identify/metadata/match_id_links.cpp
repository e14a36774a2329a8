/*
 * Words the labels and tooltips of match-id links from the link's site, kind and id. The label
 * uses the site's short name and the tooltip its full one; the address plays no part in either.
 */
#include "app/identify/metadata/match_id_links.h"

namespace vlx {

QString matchIdSiteShortLabel(MatchIdSite site) {
    return site == MatchIdSite::tvdb ? QStringLiteral("TVDB") : QStringLiteral("TMDB");
}

QString matchIdSiteFullName(MatchIdSite site) {
    return site == MatchIdSite::tvdb ? QStringLiteral("TheTVDB") : QStringLiteral("The Movie Database");
}

QString matchIdLinkLabel(const MatchIdLink& link) {
    return matchIdSiteShortLabel(link.site) + u' ' + QString::number(link.id);
}

QString matchIdLinkTooltip(const MatchIdLink& link) {
    QString kind;
    // Names every kind without a default, so that a compiler can warn when a new one is added but
    // not worded here.
    switch (link.kind) {
        case MatchIdKind::episode:
            kind = QStringLiteral("episode");
            break;
        case MatchIdKind::show:
            kind = QStringLiteral("show");
            break;
        case MatchIdKind::movie:
            kind = QStringLiteral("movie");
            break;
    }
    return QStringLiteral("Open this %1 on %2").arg(kind, matchIdSiteFullName(link.site));
}

}  // namespace vlx
