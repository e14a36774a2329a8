#pragma once

#include "app/core/net/http_client.h"
#include "app/identify/metadata/image_address_policy.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

namespace vlx {

// Fetches the bytes of one picture address directly from a public web host
// under the picture address policy (an address on a media server goes
// through that server's MediaServerConnection instead). Pictures above
// 20 MiB are never read whole; connects wait at most 10 s and answers 30 s.
// Safe to use from any thread.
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

    // For tests only: lets direct fetches also reach 127.0.0.1 (that one
    // address, no other of this machine), where a test's picture server
    // listens. The program never calls it, so loopback stays refused in use.
    void allowLoopbackForTests();

private:
    HttpClient http_;
    AddressFilter allowAddress_ = &isPublicAddress;
};

}  // namespace vlx
