#pragma once

#include "app/core/net/http_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include "app/base/result.h"

#include <atomic>
#include <functional>
#include <optional>

namespace vlx {

// Picture addresses come from the hosted service and from media servers, so
// they are outside input: they may be fetched only over http(s) from public
// hosts. Loopback, private, link-local, carrier-grade NAT, multicast, reserved
// and unspecified addresses are refused, in every spelling: the check runs on
// each address the host name resolves to, at the moment of connecting, and
// again after every redirect.

// Whether a numeric IPv4 or IPv6 address ("203.0.113.7", "::ffff:10.0.0.1")
// belongs to the public internet.
bool isPublicAddress(const QString& numericAddress);

// Which numeric addresses a picture may come from.
using AddressFilter = std::function<bool(const QString& numericAddress)>;

// Whether the address may be tried as a picture, judged without resolving the
// host; the refusal names the scheme, host, "localhost" or a cloud
// instance-metadata name, or a literal address that `allowAddress` refuses.
[[nodiscard]] Result<void> checkImageAddress(const QUrl& url, const AddressFilter& allowAddress = &isPublicAddress);

struct ImageFetchOptions {
    qint64 maxBytes = 20 * 1024 * 1024;
    HttpTimeLimits limits;
    const std::atomic_bool* cancel = nullptr;
    // Only a test that starts a picture server on this machine widens it.
    AddressFilter allowAddress = &isPublicAddress;
};

// Fetches a picture with the rules above; only an answer of status 200 counts.
// The error is a sentence safe to log.
Result<QByteArray> fetchPublicImage(const HttpClient& http, const QUrl& url,
                                                   const ImageFetchOptions& options = {});

}  // namespace vlx
