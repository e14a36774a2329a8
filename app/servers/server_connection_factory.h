#pragma once

#include "app/servers/media_server_connection.h"

#include <memory>

namespace vlx::servers {

// Whether a server of this type word has a library this program reads and
// matches: "plex", "jellyfin" and "emby", exactly as stored.
bool isLibraryServerType(const QString& serverType);

// The connection of a server type word: "plex", "jellyfin" or "emby";
// nothing for any other word (Tautulli connections are not made here).
std::unique_ptr<MediaServerConnection> createServerConnection(const QString& serverType, const QString& baseAddress,
                                                              const QString& token,
                                                              ServerCertificateOptions certificate = {});

}  // namespace vlx::servers
