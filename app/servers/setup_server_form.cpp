/*
 * Carries the setup form from typed or discovered values to a draft that can be saved. The host
 * field is cleaned, the base address is built from host, port and SSL, and that address is tested
 * on a live connection. The form's verified flag links the steps: changes of type or server clear
 * it, and without it setupServerDraft gives no draft. The test function returns its result and
 * does not touch the form, so the caller has to copy the outcome into it.
 */
#include "app/servers/setup_server_form.h"

#include "app/core/text_sanitizer.h"
#include "app/servers/server_connection_factory.h"

#include <QRegularExpression>

namespace vlx::servers {
namespace {

const QString kTunnelHint = QStringLiteral(
    "\n\nIf you are using a VPN, Tailscale, or other network tunnel, try disabling it temporarily to ensure proper "
    "local routing.");

}  // namespace

void SetupServerForm::untested() {
    verified = false;
    message.clear();
}

void SetupServerForm::chooseType(const QString& type) {
    serverType = type;
    untested();
    // A port that is already there survives a change of type: choosing "jellyfin" with "32400" in
    // the field keeps "32400".
    if (port.trimmed().isEmpty()) port = type == u"plex" ? QStringLiteral("32400") : QStringLiteral("8096");
}

// Replaces all address fields, the port included, but leaves token and name as they were.
void SetupServerForm::chooseDiscovered(const DiscoveredServer& server) {
    host = server.host;
    port = QString::number(server.port);
    serverType = server.serverType;
    useSsl = server.port == 8920;
    untested();
}

std::optional<QString> validateServerHost(const QString& text) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._\\-\\[\\]:%]+$"));
    static const QRegularExpression onlyPunctuation(QStringLiteral("^[.:\\-]+$"));
    // Cleaning comes before the checks, so length and characters are judged on what would be used:
    // "my nas" becomes "mynas" and is accepted.
    const QString cleaned = stripEmojiAndControls(text).remove(spaces).trimmed();
    if (cleaned.isEmpty() || cleaned.size() > 255) return std::nullopt;
    // The second pattern is needed because text such as "..." consists of allowed characters only
    // and would pass the first.
    if (!allowed.match(cleaned).hasMatch() || onlyPunctuation.match(cleaned).hasMatch()) return std::nullopt;
    return cleaned;
}

void normalizeServerHostField(SetupServerForm& form) {
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    static const QRegularExpression portEnding(QStringLiteral(":(\\d+)$"));
    QString text = form.host.trimmed();
    text.remove(scheme);
    QString part = text.section(u'/', 0, 0);
    if (const QRegularExpressionMatch match = portEnding.match(part); match.hasMatch()) {
        if (form.port.trimmed().isEmpty()) form.port = match.captured(1);
        part.chop(match.capturedLength(0));
    }
    QString cleaned = validateServerHost(part).value_or(QString());
    // A refused host is cleaned and left in the field, so the user can still see and correct what
    // was typed.
    if (cleaned.isEmpty()) cleaned = sanitizeDisplayText(part, 255).remove(u' ');
    if (cleaned != form.host) form.host = cleaned;
}

QString buildServerBaseUrl(const SetupServerForm& form) {
    const QString host = form.host.trimmed();
    if (host.isEmpty()) return {};
    const QString port = form.port.trimmed();
    return (form.useSsl ? u"https://" : u"http://") + host + (port.isEmpty() ? QString() : u':' + port);
}

QString setupServerMissingText(const SetupServerForm& form) {
    if (!form.host.trimmed().isEmpty() && !form.token.trimmed().isEmpty()) return {};
    return u"Enter server host and " + (form.serverType == u"plex" ? QStringLiteral("token") : QStringLiteral("API key")) +
           u" first";
}

SetupServerTest testSetupServer(const QString& serverType, const QString& baseUrl, const QString& token) {
    const std::unique_ptr<MediaServerConnection> connection = createServerConnection(serverType, baseUrl, token, {});
    if (!connection) return {false, QStringLiteral("Unknown server type"), {}};
    if (!connection->testConnection())
        return {false, QStringLiteral("Connection failed — check host, port, and credentials.") + kTunnelHint, {}};
    const std::optional<ServerInfo> info = connection->getServerInfo();
    // The connection test has already passed, so unreadable server details do not undo it; only
    // the server name stays empty.
    if (!info) return {true, QStringLiteral("Connected, but could not read server info"), {}};
    QString message = u"Connected to " + info->name;
    if (info->version) message += u" v" + *info->version;
    if (info->userName) message += u" (" + *info->userName + u')';
    message += info->isAdmin ? QStringLiteral(" — Admin") : QStringLiteral(" — Not admin");
    // A missing admin right adds advice to the message, but the test still counts as passed.
    if (!info->isAdmin)
        message += QStringLiteral("\nAdmin access is recommended for metadata corrections. Check your server account settings.");
    return {true, message, info->name};
}

std::optional<ServerConnectionDraft> setupServerDraft(const SetupServerForm& form) {
    if (form.host.trimmed().isEmpty() || form.token.trimmed().isEmpty() || !form.verified) return std::nullopt;
    ServerConnectionDraft draft;
    draft.serverType = form.serverType;
    draft.name = sanitizeDisplayText(form.name, 100);
    if (draft.name.isEmpty()) draft.name = form.serverType.toUpper() + u" Server";
    draft.token = form.token;
    draft.url = buildServerBaseUrl(form);
    const QString prefix = sanitizeDisplayText(form.mediaPathPrefix);
    if (!prefix.isEmpty()) draft.mediaPathPrefix = prefix;
    draft.isLocal = form.runsOnThisMachine;
    return draft;
}

QString alreadyConfiguredServersText(std::size_t count) {
    // The second placeholder takes the plural ending: 1 gives "1 server", while 0 and 2 give "0
    // servers" and "2 servers".
    return QStringLiteral("You already have %1 server%2 configured").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QStringList alreadyConfiguredServerLines(const std::vector<ServerConnectionRow>& rows) {
    QStringList lines;
    for (const ServerConnectionRow& row : rows) lines << row.serverType.toUpper() + u" — " + row.name;
    return lines;
}

}  // namespace vlx::servers
