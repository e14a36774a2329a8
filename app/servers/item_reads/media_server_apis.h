#pragma once

#include "app/servers/item_reads/media_server_connection.h"
#include "app/servers/server_json.h"

namespace vlx {

// A reader's strict reads (see server_json.h) as a reply: the first member
// of another JSON type fails it, naming that member.
template <class T>
ServerReply<T> strictReply(const servers::ServerStrictReads& strict, T value) {
    auto read = strict.outcome(std::move(value));
    if (!read) return tl::make_unexpected(u"answer in an unrecognised form: " + read.error().detail);
    return std::move(*read);
}

// Hands a library page on unless its strict reads failed; false from the
// sink ends the listing.
inline ServerReply<bool> takePage(const servers::ServerStrictReads& strict, const ServerLibraryPage& page,
                                  const ServerLibraryPageSink& onPage) {
    auto read = strictReply(strict, true);
    if (!read) return read;
    return onPage(page);
}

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
