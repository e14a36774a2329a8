#pragma once

#include "app/base/result.h"
#include "app/db/tables/server_connections.h"
#include "app/servers/media_server_connection.h"

#include <memory>
#include <vector>

namespace vlx {
class Clock;
class LibraryDatabase;
class VlxSecureStorage;
}  // namespace vlx

namespace vlx::servers {

// The connection of a type word with the given certificate options: "plex",
// "jellyfin", "emby" and "tautulli"; nothing for any other word (compared
// exactly, so "Plex" gives nothing).
std::unique_ptr<MediaServerConnection> connectionOfType(const QString& serverType, const QString& baseAddress,
                                                        const QString& token, ServerCertificateOptions certificate);

// One saved Plex, Jellyfin or Emby server prepared for the playlist push. The
// user id is the one playlists are written for (empty for Plex and when the
// server did not say).
struct PlaylistPushTarget {
    QString serverType;
    QString url;
    QString token;
    qint64 connectionId = 0;
    QString userId;
    bool allowSelfSignedCert = false;
    std::optional<QString> pinnedCertSha256;
};

// Why no connection was made for the server an issue or change names.
enum class IssueServerRefusal {
    noServer,         // no saved server has that name and type
    noToken,          // the server has no stored token
    unsupportedType,  // no connection is made for the type word
    other,            // the pair names two servers, or a store failed
};

struct IssueServerFailure {
    IssueServerRefusal refusal = IssueServerRefusal::other;
    QString message;
};

// Turns saved rows into connections. Every connection of a saved server is
// made here, so each carries its row's certificate options: self-signed
// certificates only when the row allows them, its pin compared in the TLS
// handshake, and a recorder that pins a certificate on first use (with its
// audit entry) or keeps a changed one as pending. Connections are made per
// task and never cached. Blocking (secure store, database, network): call it
// on a worker thread.
class SavedServerConnections {
public:
    SavedServerConnections(std::shared_ptr<LibraryDatabase> database, std::shared_ptr<VlxSecureStorage> secrets,
                           const Clock& clock);

    // The row's connection; nothing (not an error) for a row without a stored
    // token or of a type no connection is made for. Fails when the secure
    // store cannot be read now.
    Result<std::unique_ptr<MediaServerConnection>> connectionForRow(const ServerConnectionRow& row) const;

    // The connection of the one saved server whose name and type both equal
    // the given ones: a change meant for one server never goes to another of
    // the same type. Refused with "No active <Type> connection found" when
    // there is none (or it has no token), and with "<name> names two saved
    // servers" when the pair is not unique.
    Result<std::unique_ptr<MediaServerConnection>> connectionForIssueServer(const QString& name,
                                                                            const QString& serverType) const;
    // The same server, with the reason when there is no connection for it; the
    // message is the one `connectionForIssueServer` gives.
    Result<std::unique_ptr<MediaServerConnection>, IssueServerFailure> issueServerConnection(
        const QString& name, const QString& serverType) const;

    // One target per saved Plex, Jellyfin or Emby server with a stored token,
    // in row order. Jellyfin and Emby ask "/Users" for the user (the first
    // administrator, else the first user); a failed look-up leaves the user id
    // empty and still adds the target.
    Result<std::vector<PlaylistPushTarget>> playlistPushTargets() const;

    // The certificate options of a saved row, with its recorder.
    ServerCertificateOptions certificateOptionsFor(const ServerConnectionRow& row) const;
    // Those of a playlist push target: its row's flag and pin, and the
    // recorder of that row.
    ServerCertificateOptions certificateOptionsFor(const PlaylistPushTarget& target) const;

private:
    ServerCertificateOptions certificateOptions(qint64 connectionId, bool allowSelfSigned,
                                                std::optional<QString> pinnedSha256) const;
    Result<std::optional<QString>> tokenOf(const ServerConnectionRow& row) const;

    std::shared_ptr<LibraryDatabase> database_;
    std::shared_ptr<VlxSecureStorage> secrets_;
    const Clock& clock_;
};

}  // namespace vlx::servers
