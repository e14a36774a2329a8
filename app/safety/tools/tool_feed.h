#pragma once

#include "app/core/net/http_client.h"
#include "app/base/result.h"
#include "app/safety/tools/tool_manifest.h"

#include <QUrl>

#include <optional>

namespace vlx::tools {

// Where the tools manifest comes from and how it is trusted: the download
// host (https), the release key it must be signed with, and how the host's
// certificate is judged.
struct ToolFeed {
    QUrl host;
    QString publicKey;  // base64 Ed25519 SubjectPublicKeyInfo
    TlsTrust trust;
    std::chrono::milliseconds receiveLimit{20'000};
};

// GETs "/binaries-manifest.json" and its detached ".sig" from the feed's
// host and parses the manifest only when the signature verifies over the
// exact bytes received; none (with a log line) otherwise.
// `cancel`, when raised, abandons the exchange.
// `failure`, when given, gets the fetch's error words when the manifest could
// not be fetched.
std::optional<BinariesManifest> fetchVerifiedManifest(const HttpClient& client, const ToolFeed& feed,
                                                      const std::atomic_bool* cancel = nullptr,
                                                      QString* failure = nullptr);

// A download of one package: at most `maxBytes`, https only, status 200.
Result<QByteArray> downloadPackage(const HttpClient& client, const ToolFeed& feed, const QString& url,
                                   qint64 maxBytes, const std::atomic_bool* cancel = nullptr);

}  // namespace vlx::tools
