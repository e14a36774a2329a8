#pragma once

#include "app/db/tables/server_connections.h"
#include "app/servers/saved_server_error.h"
#include "app/servers/saved_servers.h"

#include <QString>

#include <variant>

namespace vlx::servers {

enum class ServerNoticeLevel { info, success, warning, error };

// A notice of the server screens: its title and how serious it is.
struct ServerNotice {
    QString text;
    ServerNoticeLevel level = ServerNoticeLevel::info;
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

// What the app-lock check names before an edit or a removal.
QString editServerPinAction(const QString& name);
QString removeServerPinAction(const QString& name);
inline const QString kNothingChanged = QStringLiteral("Nothing was changed");
inline const QString kNothingRemoved = QStringLiteral("Nothing was removed");

// The question of the "Remove server?" dialog of the Server Integrations page.
QString serverRemovalQuestion(const ServerConnectionRow& row);

}  // namespace vlx::servers
