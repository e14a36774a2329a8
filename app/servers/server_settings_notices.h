#pragma once

#include "app/db/tables/server_connections.h"
#include "app/servers/saved_server_error.h"
#include "app/servers/saved_servers.h"

#include <QString>

#include <optional>
#include <variant>

namespace vlx::servers {

enum class ServerNoticeLevel { info, success, warning, error };

// A notice of the server screens: its title, how serious it is, and a text
// below the title where it has one.
struct ServerNotice {
    ServerNotice() = default;
    ServerNotice(QString title, ServerNoticeLevel severity, std::optional<QString> below = std::nullopt)
        : text(std::move(title)), level(severity), detail(std::move(below)) {}

    QString text;
    ServerNoticeLevel level = ServerNoticeLevel::info;
    std::optional<QString> detail;
    bool operator==(const ServerNotice&) const = default;
};

// The values of the "Add a server" form as typed.
struct AddServerFormValues {
    QString serverType = QStringLiteral("plex");
    QString name;
    QString url;
    QString token;
    QString mediaPathPrefix;
    bool isLocal = false;
    bool useServerMetadata = true;
    bool allowSelfSignedCert = false;
};

// What "Add server" saves: the address and token trimmed, the name cleaned
// (at most 100 characters) or the type's default name, the prefix cleaned
// or none; a warning instead when the trimmed address or token is empty.
std::variant<ServerConnectionDraft, ServerNotice> addServerDraft(const AddServerFormValues& form);

// How an add or an edit that was refused is reported: a duplicate as a
// warning with its message, a failed test or a refused input as an error
// with its message ("Invalid URL" when it has none), a store failure as
// "Failed to save: <why>".
ServerNotice savedServerErrorNotice(const SavedServerError& error);

inline const QString kServerSavedNotice = QStringLiteral(
    "Server saved. To see its content in the dashboard, add a library root in Settings → Library and scan the same "
    "media folder.");
inline const QString kServerRemovedNotice = QStringLiteral("Server removed");
inline const QString kCertificateTrustedNotice = QStringLiteral("Now trusting the server's new certificate.");

ServerNotice rescanAskedNotice(const QString& name);
ServerNotice rescanAnsweredNotice(const QString& name, bool accepted);
ServerNotice editSavedNotice(const QString& name);

// The short server form of the Corvanta settings page, as typed.
struct CorvantaServerFormValues {
    QString serverType = QStringLiteral("plex");
    QString name;
    QString url;
    QString token;
    bool sameMachine = false;
};

// What "Save server" saves: the address and token as typed (the address
// check refuses what cannot be used), the name cleaned or the type's default
// name, `is_local` from "Same machine as server"; a warning instead when
// the address or the token field is empty.
std::variant<ServerConnectionDraft, ServerNotice> corvantaServerDraft(const CorvantaServerFormValues& form);
// How the Corvanta page reports a refused save: "Already added", "Connection
// failed" or "Invalid server" ("Invalid URL or token" when the refusal has no
// message) with the message below, else "Failed to save".
ServerNotice corvantaSaveErrorNotice(const SavedServerError& error);
ServerNotice corvantaServerSavedNotice();
// The question of the Corvanta page's "Remove server?" dialog.
QString savedConnectionRemovalQuestion(const ServerConnectionRow& row);

// What the app-lock check names before an edit or a removal.
QString editServerPinAction(const QString& name);
QString removeServerPinAction(const QString& name);
inline const QString kNothingChanged = QStringLiteral("Nothing was changed");
inline const QString kNothingRemoved = QStringLiteral("Nothing was removed");

// The question of the "Remove server?" dialog of the Server Integrations page.
QString serverRemovalQuestion(const ServerConnectionRow& row);

}  // namespace vlx::servers
