#pragma once

#include "app/db/tables/server_connections.h"
#include "app/servers/saved_servers.h"
#include "app/servers/server_discovery.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx::servers {

// The server form of first-run setup's "Media Servers" step. Any change of
// type, host, port, token or SSL makes the values untested again; only a
// passing test sets `verified`.
struct SetupServerForm {
    QString host;
    QString port;
    QString token;
    QString name;
    QString mediaPathPrefix;
    QString serverType = QStringLiteral("plex");  // "plex", "jellyfin" or "emby"
    bool runsOnThisMachine = false;
    bool useSsl = false;
    bool verified = false;
    QString message;  // the last test's outcome; empty when none

    // A changed type, with the default port ("32400" for Plex, "8096"
    // otherwise) when the port field is empty.
    void chooseType(const QString& type);
    // A discovered server's host, port and type; SSL exactly for port 8920.
    void chooseDiscovered(const DiscoveredServer& server);
    void untested();
};

// The host text when it is an acceptable host (letters, digits and
// ". _ - [ ] : %", 1 to 255 characters, not only dots, colons or hyphens,
// spaces and control characters removed); nothing otherwise.
[[nodiscard]] std::optional<QString> validateServerHost(const QString& text);
// Cleans the host field before a test: a lower-case "http://" or "https://"
// and any path go, a ":<digits>" ending moves into an empty port field (and
// goes in any case); a host that is not acceptable is cleaned instead.
void normalizeServerHostField(SetupServerForm& form);
// "<scheme>://<host>[:<port>]", https when SSL is on; empty without a host.
QString buildServerBaseUrl(const SetupServerForm& form);

// What "Test connection & check admin" found.
struct SetupServerTest {
    bool verified = false;
    QString message;
    QString serverName;  // the server's own name, when it gave one
};
// Tests the address and token as a server of that type (no certificate
// options: nothing is saved or pinned yet) and reads who it is. Blocking.
SetupServerTest testSetupServer(const QString& serverType, const QString& baseUrl, const QString& token);

// The message before a test with a missing host or token; empty when both are there.
QString setupServerMissingText(const SetupServerForm& form);

// What "Finish" saves: a draft only when host and token are filled in and
// the values passed a test. Unnamed servers are "<TYPE> Server".
std::optional<ServerConnectionDraft> setupServerDraft(const SetupServerForm& form);

// The setup step's box over servers saved before: "You already have 2
// servers configured" and one "<TYPE> — <name>" line per server, in order.
QString alreadyConfiguredServersText(std::size_t count);
QStringList alreadyConfiguredServerLines(const std::vector<ServerConnectionRow>& rows);

}  // namespace vlx::servers
