#pragma once

#include "app/servers/item_reads/media_server_connection.h"

namespace vlx {

// A whole number under a key of a server's item (a number or its text) that
// fits an int; nothing otherwise.
std::optional<int> intFieldOf(const Json& item, std::string_view key);
// The items of an array under a key that are objects.
std::vector<const Json*> objectsUnder(const Json* object, std::string_view key);

// The connections of each server's own interface; createServerConnection
// picks among them by the server type.
std::unique_ptr<MediaServerConnection> makePlexConnection(const QUrl& address, const QString& token,
                                                          const ServerCertificateSettings& certificate,
                                                          const HttpClient& http);

// Emby and Jellyfin share one interface; only the server type differs.
enum class JellyfinDialect { jellyfin, emby };
std::unique_ptr<MediaServerConnection> makeJellyfinConnection(JellyfinDialect dialect, const QUrl& address,
                                                              const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http);

std::unique_ptr<MediaServerConnection> makeTautulliConnection(const QUrl& address, const QString& token,
                                                              const ServerCertificateSettings& certificate,
                                                              const HttpClient& http);

}  // namespace vlx
