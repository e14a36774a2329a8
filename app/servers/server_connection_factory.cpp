#include "app/servers/server_connection_factory.h"

#include "app/servers/media_browser_connection.h"
#include "app/servers/plex_connection.h"

namespace vlx::servers {

bool isLibraryServerType(const QString& serverType) {
    return serverType == u"plex" || serverType == u"jellyfin" || serverType == u"emby";
}

std::unique_ptr<MediaServerConnection> createServerConnection(const QString& serverType, const QString& baseAddress,
                                                              const QString& token,
                                                              ServerCertificateOptions certificate) {
    if (serverType == u"plex") return std::make_unique<PlexConnection>(baseAddress, token, std::move(certificate));
    if (serverType == u"jellyfin")
        return std::make_unique<JellyfinConnection>(baseAddress, token, std::move(certificate));
    if (serverType == u"emby") return std::make_unique<EmbyConnection>(baseAddress, token, std::move(certificate));
    return nullptr;
}

}  // namespace vlx::servers
