#include "app/servers/plex_connection.h"

#include "app/servers/server_json.h"

#include <QDebug>

namespace vlx::servers {
namespace {

void logPlexFix(const QString& line) {
    qInfo().noquote() << u"[PlexConnection] " + line;
}

// Whether a Plex item already carries the id a match would give it: a Guid
// entry "tvdb://<id>" / "tmdb://<id>" (new agents), or the legacy agent's
// guid "com.plexapp.agents.thetvdb://<id>?..." / "...themoviedb://<id>...".
bool plexHoldsTargetId(const Json& metadata, bool isTv, const QString& id) {
    const QString newAgentId = (isTv ? u"tvdb://" : u"tmdb://") + id;
    for (const Json* guid : serverJsonObjects(&metadata, "Guid")) {
        if (serverJsonText(guid, "id") == newAgentId) return true;
    }
    const QString legacy = (isTv ? u"com.plexapp.agents.thetvdb://" : u"com.plexapp.agents.themoviedb://") + id;
    const QString held = serverJsonText(metadata, "guid").value_or(QString());
    return held == legacy || held.startsWith(legacy + u'?');
}

// The guid of the first result when it is a "plex://" guid.
std::optional<QString> plexGuidOf(const Json& result) {
    const std::optional<QString> guid = serverJsonText(result, "guid");
    if (!guid || !guid->startsWith(u"plex://")) return std::nullopt;
    return guid;
}

}  // namespace

Result<std::vector<Json>, ServerRequestError> PlexConnection::searchPlexMatches(const QString& key,
                                                                                const QString& agent,
                                                                                const QString& term) const {
    const auto answer = request_.get(u"/library/metadata/" + QString::fromLatin1(QUrl::toPercentEncoding(key)) +
                                         u"/matches",
                                     {{QStringLiteral("manual"), QStringLiteral("1")},
                                      {QStringLiteral("title"), term},
                                      {QStringLiteral("agent"), agent}});
    if (!answer) return tl::make_unexpected(answer.error());
    std::vector<Json> results;
    for (const Json* entry : serverJsonObjects(plexMediaContainer(*answer), "SearchResult")) results.push_back(*entry);
    return results;
}

Result<std::optional<QString>, ServerRequestError> PlexConnection::findPlexMatchGuid(
    const QString& key, const QString& agent, const std::optional<QString>& secondaryTerm, const QString& primaryTerm,
    const QString& title) const {
    const auto primary = searchPlexMatches(key, agent, primaryTerm);
    if (!primary) return tl::make_unexpected(primary.error());
    if (!primary->empty()) return plexGuidOf(primary->front());
    if (secondaryTerm) {
        const auto secondary = searchPlexMatches(key, agent, *secondaryTerm);
        if (!secondary) return tl::make_unexpected(secondary.error());
        if (!secondary->empty()) return plexGuidOf(secondary->front());
    }
    const auto byTitle = searchPlexMatches(key, agent, title);
    if (!byTitle) return tl::make_unexpected(byTitle.error());
    const QString wanted = title.trimmed().toLower();
    std::vector<const Json*> same;
    for (const Json& result : *byTitle) {
        if (serverJsonText(result, "name").value_or(QString()).trimmed().toLower() == wanted) same.push_back(&result);
    }
    if (same.size() != 1) return std::optional<QString>();
    return plexGuidOf(*same.front());
}

ServerMatchWrite PlexConnection::writeMatch(const QString& itemKey, const ServerMatchTarget& target) {
    const bool isTv = target.kind == ServerMatchKind::tv;
    const std::optional<qint64> targetId = isTv ? target.tvdbId : target.tmdbId;
    if (!targetId) {
        logPlexFix(QStringLiteral("fixMatch: no valid ID to match with"));
        return ServerMatchWrite::refused;
    }
    const QString id = QString::number(*targetId);
    // An episode's match is its show's: the show is what the agent matches.
    const QString key = isTv ? plexShowKey(itemKey).value_or(itemKey) : itemKey;
    // Read first: a change sent earlier without an answer may have landed,
    // and a retry must not send it again.
    const std::optional<Json> metadata = firstMetadataOf(key);
    if (metadata && plexHoldsTargetId(*metadata, isTv, id)) {
        logPlexFix(u"fixMatch(" + itemKey + u"): server already on target id — skip (no re-identify)");
        return ServerMatchWrite::taken;
    }
    const std::optional<QString> agent = metadata ? plexSectionAgent(*metadata) : std::nullopt;

    QString guid;
    if (agent && agent->startsWith(u"com.plexapp.agents.")) {
        guid = (isTv ? u"com.plexapp.agents.thetvdb://" : u"com.plexapp.agents.themoviedb://") + id + u"?lang=en";
    } else {
        const QString searchAgent =
            agent.value_or(isTv ? QStringLiteral("tv.plex.agents.series") : QStringLiteral("tv.plex.agents.movie"));
        const QString primary = (isTv ? u"tvdb-" : u"tmdb-") + id;
        std::optional<QString> secondary;
        if (isTv && target.tmdbId) secondary = u"tmdb-" + QString::number(*target.tmdbId);
        const auto found = findPlexMatchGuid(key, searchAgent, secondary, primary, target.title);
        if (!found) {
            logServerFailure("PlexConnection", "fixMatch", found.error().detail);
            return failedMatchWrite(found.error(), false);
        }
        if (!*found) {
            logPlexFix(u"fixMatch(" + itemKey + u"): Plex has no match for " + (isTv ? u"tvdb " : u"tmdb ") + id +
                       u"; nothing pushed");
            return ServerMatchWrite::refused;
        }
        guid = **found;
    }

    const auto answer = request_.put(u"/library/metadata/" + QString::fromLatin1(QUrl::toPercentEncoding(key)) +
                                         u"/match",
                                     {{QStringLiteral("guid"), guid}, {QStringLiteral("name"), target.title}});
    if (!answer) {
        logServerFailure("PlexConnection", "fixMatch", answer.error().detail);
        return failedMatchWrite(answer.error(), true);
    }
    const bool ok = answer->status == 200 || answer->status == 204;
    logPlexFix(u"fixMatch(" + itemKey + u"): " + (ok ? QStringLiteral("OK") : u"status=" + QString::number(answer->status)));
    return ok ? ServerMatchWrite::taken : ServerMatchWrite::refused;
}

}  // namespace vlx::servers
