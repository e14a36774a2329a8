#pragma once

#include "app/core/net/http_client.h"
#include "app/db/tables/server_connections.h"
#include "app/library/metadata/image_address_policy.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <tl/expected.hpp>

#include <atomic>
#include <functional>
#include <optional>

namespace vlx {

// Reads a secret of the secure store: its text, nothing when there is no such
// entry, or the store's error.
using SecretReader = std::function<tl::expected<std::optional<QString>, QString>(const QString& key)>;
// Reads from the process-wide secure store.
SecretReader sharedSecureStoreReader();

// What fetching a media server's pictures needs: the kind of server, its base
// address and its access token.
struct ServerArtConnection {
    QString serverType;  // "plex", "jellyfin", "emby" or "tautulli"
    QUrl base;
    QString token;
};

// The picture connection of a `server_connections` row: for a Plex, Jellyfin,
// Emby or Tautulli server with a stored token. Nothing for another kind of
// server or a row without a token; an error when the secure store could not
// be read (a locked keyring), so that the caller may ask again later.
tl::expected<std::optional<ServerArtConnection>, QString> artConnectionForRow(const ServerConnectionRow& row,
                                                                              const SecretReader& secrets);

// Fetches the bytes of one picture address: from a media server with that
// server's credentials, or directly from a public web host under the picture
// address policy. Pictures above 20 MiB are never read whole; connects wait at
// most 10 s and answers 30 s. Safe to use from any thread.
class PosterArtFetcher {
public:
    static constexpr HttpTimeLimits kTimeLimits{std::chrono::seconds(10), std::chrono::seconds(15),
                                                std::chrono::seconds(30)};

    // Whether the address may be fetched directly: http or https, a host that
    // is not "localhost" nor a cloud metadata name, and no literal address of
    // a loopback, private, link-local or otherwise non-public network. The
    // addresses a host name resolves to are checked again when connecting.
    bool isSafeDirectArtUrl(const QString& address) const;

    // Nothing on any failure, an answer other than 200 included. Redirects
    // are followed only to hosts that pass the same checks.
    std::optional<QByteArray> fetchDirect(const QString& address, const std::atomic_bool* cancel = nullptr) const;

    // `address` is absolute on the server or relative to its base. Plex gets
    // its token as "X-Plex-Token", Jellyfin and Emby as "X-Emby-Token",
    // Tautulli as the "apikey" query item. Redirects are not followed, so the
    // token never travels to another host. Certificates are verified as for
    // any host.
    std::optional<QByteArray> fetchFromServer(const ServerArtConnection& connection, const QString& address,
                                              const std::atomic_bool* cancel = nullptr) const;

    // For tests only: lets direct fetches also reach 127.0.0.1 (that one
    // address, no other of this machine), where a test's picture server
    // listens. The program never calls it, so loopback stays refused in use.
    void allowLoopbackForTests();

private:
    HttpClient http_;
    AddressFilter allowAddress_ = &isPublicAddress;
};

}  // namespace vlx
