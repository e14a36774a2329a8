#include "app/core/match_link_guard.h"

#include <QDebug>

namespace vlx {

const QStringList& matchLinkAllowedHosts() {
    static const QStringList hosts{
        // The product's own web, status and service hosts.
        QStringLiteral("velmora.app"), QStringLiteral("www.velmora.app"), QStringLiteral("status.velmora.app"),
        QStringLiteral("api.velmora.app"), QStringLiteral("docs.velmora.app"), QStringLiteral("support.velmora.app"),
        QStringLiteral("download.velmora.app"),
        // Code hosting and discussion.
        QStringLiteral("github.com"), QStringLiteral("reddit.com"), QStringLiteral("www.reddit.com"),
        // Media-server projects whose pages the app links to.
        QStringLiteral("support.plex.tv"), QStringLiteral("jellyfin.org"), QStringLiteral("emby.media"),
        // The metadata sites whose ids appear beside matches.
        QStringLiteral("thetvdb.com"), QStringLiteral("www.thetvdb.com"), QStringLiteral("themoviedb.org"),
        QStringLiteral("www.themoviedb.org")};
    return hosts;
}

MatchLinkDecision decideMatchLink(const QUrl& link, bool onlineMode) {
    if (!onlineMode) return MatchLinkDecision::OnlineModeOff;
    const QString host = link.host();
    if (!matchLinkAllowedHosts().contains(host)) {
        qInfo().noquote() << QStringLiteral("openMatchIdLink: blocked host \"%1\"").arg(host);
        return MatchLinkDecision::BlockedHost;
    }
    return MatchLinkDecision::Open;
}

}  // namespace vlx
