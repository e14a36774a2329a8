/*
 * Words the dashboard's server cards from a server's row, its watch figures and the latest
 * reachability answers. serverCardTexts does the main work and calls on the address and time
 * helpers, while the remaining functions serve the subtitle, the check button and the match chips.
 * Addresses lose user information, query and fragment before they are shown, and failure messages
 * go through the same treatment. The current time is always passed in, so equal input gives equal
 * text.
 */
#include "app/views/dashboard/servers/server_card_texts.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace vlx {
namespace {

// An address the URL parser cannot split: keep the text up to the query or
// fragment and drop anything before an "@" in its authority part.
QString strippedAddressText(const QString& url) {
    QString text = url.trimmed();
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (end >= 0) text.truncate(end);
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    const qsizetype authorityStart = schemeEnd >= 0 ? schemeEnd + 3 : 0;
    qsizetype authorityEnd = text.indexOf(QLatin1Char('/'), authorityStart);
    if (authorityEnd < 0) authorityEnd = text.size();
    // Searches backwards because the last "@" ends the user information: "u:p@q@h" is reduced to
    // "h".
    const qsizetype at = text.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
    if (at >= authorityStart) text.remove(authorityStart, at + 1 - authorityStart);
    return text;
}

bool isBlank(const std::optional<QString>& text) {
    return !text || text->trimmed().isEmpty();
}

}  // namespace

QString shownServerAddress(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::TolerantMode);
    // Being valid is not enough: text without a scheme can parse as a bare path with no host, and
    // then the plain text route has to handle it.
    if (parsed.isValid() && !parsed.host().isEmpty()) {
        return parsed.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toDisplayString(QUrl::RemoveUserInfo);
    }
    return strippedAddressText(url);
}

QString withShownAddresses(const QString& message, const QString& url) {
    QString text = message;
    // The server's own address goes first, as literal text, because it may lack the "://" that
    // both patterns below need. A blank one is skipped, since an empty search text would match
    // between all characters.
    if (!url.trimmed().isEmpty()) text.replace(url.trimmed(), shownServerAddress(url));
    // Any other address in the message: no user information, no query, no fragment.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s@]*@"));
    static const QRegularExpression queryPart(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#]*)[?#]\\S*"));
    text.replace(userInfo, QStringLiteral("\\1"));
    text.replace(queryPart, QStringLiteral("\\1"));
    return text;
}

QString relativeTimeText(const QDateTime& moment, const QDateTime& now) {
    const qint64 seconds = moment.secsTo(now);
    // A moment later than `now` gives a negative difference and also ends up here.
    if (seconds < 60) return QStringLiteral("just now");
    if (seconds < 3600) return QStringLiteral("%1 min ago").arg(seconds / 60);
    if (seconds < 86'400) return QStringLiteral("%1 h ago").arg(seconds / 3600);
    const qint64 days = seconds / 86'400;
    // Counts elapsed time, not calendar days: 24 hours up to just under 48 read "yesterday", and
    // 172,800 seconds give "2 days ago".
    if (days == 1) return QStringLiteral("yesterday");
    return QStringLiteral("%1 days ago").arg(days);
}

QString watchTimeText(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    // 5,430 seconds are 1 hour with 1,830 left over, shown as "1h 30m". Remaining seconds are
    // dropped, so 59 seconds read "0m".
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours < 1) return QStringLiteral("%1m").arg(minutes);
    return QStringLiteral("%1h %2m").arg(hours).arg(minutes);
}

ServerCardTexts serverCardTexts(const ServerActivity& activity, const ServerReachability& reachability,
                                const QDateTime& now) {
    const ServerConnectionRow& server = activity.server;
    const bool remote = !server.isLocal;
    // The lookup has three outcomes: no entry means not checked, otherwise the stored value says
    // whether the server answered.
    const auto answer = reachability.reachable.find(server.name);
    const bool unreachable = answer != reachability.reachable.end() && !answer->second;

    ServerCardTexts card;
    card.name = server.name;
    card.plexIcon = server.serverType == QStringLiteral("plex");
    // Tested first, so a local folder keeps its neutral status whatever the reachability map
    // holds.
    if (!remote) {
        card.status = {QStringLiteral("Local folder"), ServerTone::muted};
    } else if (answer == reachability.reachable.end()) {
        card.status = {QStringLiteral("Not checked"), ServerTone::muted};
    } else if (unreachable) {
        card.status = {QStringLiteral("Unreachable"), ServerTone::error};
    } else {
        card.status = {QStringLiteral("Reachable"), ServerTone::success};
    }
    card.addressLine =
        remote ? server.serverType + QStringLiteral(" - ") + shownServerAddress(server.url) : server.serverType;
    // The failure text depends on the current answer, so a message still held for a server that
    // now answers is not shown.
    if (unreachable) {
        const auto failure = reachability.failures.find(server.name);
        if (failure != reachability.failures.end()) card.failure = withShownAddresses(failure->second, server.url);
    }

    // The tags appear in the order they are added here. A local folder without plays gets no
    // history tag, as the second branch is for remote servers.
    if (activity.watch.count > 0) {
        card.tags.push_back({QStringLiteral("%1 plays / 30d").arg(activity.watch.count), ServerTone::success});
    } else if (remote) {
        card.tags.push_back({QStringLiteral("No watch history"), ServerTone::muted});
    }
    if (server.useServerMetadata) card.tags.push_back({QStringLiteral("Supplies metadata"), ServerTone::muted});
    // A missing, empty or white-space prefix all count as no mapping.
    if (remote && isBlank(server.mediaPathPrefix)) {
        card.tags.push_back({QStringLiteral("No path mapping"), ServerTone::warning});
    }
    if (server.allowSelfSignedCert) {
        card.tags.push_back({QStringLiteral("Self-signed cert trusted"), ServerTone::warning});
    }
    if (!isBlank(server.pendingCertSha256))
        card.tags.push_back({QStringLiteral("Certificate changed"), ServerTone::error});
    if (activity.watch.lastAt)
        card.lastPlay = QStringLiteral("Last play ") + relativeTimeText(*activity.watch.lastAt, now);
    return card;
}

bool hasRemoteServer(const std::vector<ServerActivity>& activities) {
    return std::any_of(activities.begin(), activities.end(),
                       [](const ServerActivity& activity) { return !activity.server.isLocal; });
}

QString checkServersLabel(const ServerReachability& reachability) {
    return reachability.checking ? QStringLiteral("Checking...") : QStringLiteral("Check now");
}

QString serversSubtitle(const std::vector<ServerActivity>& activities, const ServerReachability& reachability,
                        const QDateTime& now) {
    // Without a remote server the general line stays, even when a check time is recorded.
    if (!reachability.lastCheckedAt || !hasRemoteServer(activities)) {
        return QStringLiteral("Media servers this library is connected to");
    }
    return QStringLiteral("Checked ") + relativeTimeText(*reachability.lastCheckedAt, now);
}

ServerBadge matchStatusChip(const QString& status, qint64 count) {
    // The comparison is exact, including case; any other status keeps the muted tone.
    ServerTone tone = ServerTone::muted;
    if (status == QStringLiteral("Matched")) tone = ServerTone::success;
    if (status == QStringLiteral("Mismatch")) tone = ServerTone::warning;
    return {QStringLiteral("%1: %2").arg(status).arg(count), tone};
}

}  // namespace vlx
