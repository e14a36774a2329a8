/*
 * Holds the texts and help targets that depend on a server's type. Types are matched as exact
 * lower-case strings, and an unknown one gets neutral hints or no help instead of an error. A new
 * type therefore needs its own branch in both serverFormTexts and tokenHelpFor.
 */
#include "app/servers/server_type_texts.h"

#include "app/servers/server_records.h"

namespace vlx::servers {

QString defaultServerName(const QString& serverType) {
    return serverType.toUpper() + QStringLiteral(" Server");
}

ServerFormTexts serverFormTexts(const QString& serverType) {
    if (serverType == QLatin1String("plex")) {
        return {QStringLiteral("https://plex.local:32400"),
                QStringLiteral("http://192.168.1.20:32400 (no trailing slash)"),
                QStringLiteral("X-Plex-Token (24-char alphanumeric)")};
    }
    // Shared by the Jellyfin and Emby branches, which differ only in the address placeholder.
    const QString mediaBrowserExample = QStringLiteral("http://192.168.1.20:8096 (or https with a reverse proxy)");
    const QString apiKey = QStringLiteral("API key from Dashboard → API Keys");
    if (serverType == QLatin1String("jellyfin")) {
        return {QStringLiteral("http://jellyfin.local:8096"), mediaBrowserExample, apiKey};
    }
    if (serverType == QLatin1String("emby"))
        return {QStringLiteral("http://emby.local:8096"), mediaBrowserExample, apiKey};
    if (serverType == QLatin1String("tautulli")) {
        return {QStringLiteral("http://tautulli.local:8181"), QStringLiteral("http://192.168.1.20:8181"),
                QStringLiteral("API key from Settings → Web Interface → API")};
    }
    return {QStringLiteral("https://server.example:8096"), QStringLiteral("http://<host>:<port>"),
            QStringLiteral("API key")};
}

const std::vector<std::pair<QString, QString>>& offeredServerTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Emby and Tautulli have texts here although they are not offered.
    static const std::vector<std::pair<QString, QString>> types{
        {QStringLiteral("plex"), QStringLiteral("Plex")}, {QStringLiteral("jellyfin"), QStringLiteral("Jellyfin")}};
    return types;
}

TokenHelp tokenHelpFor(const QString& serverType) {
    if (serverType == QLatin1String("jellyfin") || serverType == QLatin1String("emby")) {
        // The kind decides which field is filled: steps carry a label and an empty page, a web
        // page carries the address and an empty label.
        return {TokenHelpKind::apiKeySteps, serverLabel(serverType), {}};
    }
    if (serverType == QLatin1String("plex")) {
        return {TokenHelpKind::webPage,
                {},
                QUrl(QStringLiteral(
                    "https://support.plex.tv/articles/204059436-finding-an-authentication-token-x-plex-token/"))};
    }
    if (serverType == QLatin1String("tautulli")) {
        return {TokenHelpKind::webPage,
                {},
                QUrl(QStringLiteral("https://github.com/Tautulli/Tautulli/wiki/Frequently-Asked-Questions#api"))};
    }
    // A default TokenHelp has kind none, so an unknown type leads nowhere.
    return {};
}

}  // namespace vlx::servers
