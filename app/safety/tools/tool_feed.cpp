/*
 * Fetches the signed tools manifest and the packages it names, giving back either the body or an
 * error text. Both public functions build a request with getRequest and send it through fetchBody,
 * which holds the rules on scheme, transport failure and status in one place. The manifest is
 * parsed only once its detached signature has verified. A package comes back with no such check,
 * so the caller has to compare its hash before using it.
 */
#include "app/safety/tools/tool_feed.h"

#include "app/core/error_wording.h"
#include "app/core/log.h"
#include "app/safety/updates/release_signature.h"

#include <QDebug>

#include <atomic>

namespace vlx::tools {

namespace {

HttpRequest getRequest(const ToolFeed& feed, const QUrl& url, qint64 maxBytes, const std::atomic_bool* cancel) {
    HttpRequest request;
    // The request holds a pointer to the flag, so the flag must live until the send has returned.
    request.cancel = cancel;
    request.url = url;
    request.trust = feed.trust;
    request.limits.receive = feed.receiveLimit;
    request.maxResponseBytes = maxBytes;
    return request;
}

Result<QByteArray> fetchBody(const HttpClient& client, const HttpRequest& request) {
    if (request.url.scheme() != u"https") {
        return tl::make_unexpected(QStringLiteral("refusing a non-https address: ") + log::addressForLog(request.url));
    }
    const HttpResponse response = client.send(request);
    if (!response.succeeded()) {
        // Led by the failure's plain words, so a screen can say it plainly.
        const QString words = httpFailureWords(response);
        return tl::make_unexpected(words.isEmpty() ? response.errorText : words + u": " + response.errorText);
    }
    // Other success codes are refused too: a 206, for one, would carry only part of the file.
    if (response.status != 200) {
        return tl::make_unexpected(QStringLiteral("HTTP %1 from %2").arg(response.status).arg(log::addressForLog(request.url)));
    }
    return response.body;
}

QUrl onHost(const ToolFeed& feed, const QString& path) {
    QUrl url = feed.host;
    url.setPath(path);
    url.setQuery(QString());
    return url;
}

}  // namespace

std::optional<BinariesManifest> fetchVerifiedManifest(const HttpClient& client, const ToolFeed& feed,
                                                      const std::atomic_bool* cancel, QString* failure) {
    constexpr qint64 kManifestLimit = 1024 * 1024;
    const auto manifest = fetchBody(
        client, getRequest(feed, onHost(feed, QStringLiteral("/binaries-manifest.json")), kManifestLimit, cancel));
    if (!manifest) {
        qWarning().noquote() << u"[BinaryUpdate] manifest fetch failed: " + manifest.error();
        if (failure) *failure = manifest.error();
        return std::nullopt;
    }
    const auto signature = fetchBody(
        client, getRequest(feed, onHost(feed, QStringLiteral("/binaries-manifest.json.sig")), 4096, cancel));
    // A failed signature fetch does not return here; it goes on with an empty text, so the check
    // below is the one place that turns a manifest down. `failure` stays untouched on that path,
    // so a caller can get none without any words.
    if (!signature) qWarning().noquote() << u"[BinaryUpdate] manifest signature fetch failed: " + signature.error();
    const QString signatureText = signature ? QString::fromUtf8(*signature) : QString();
    if (!updates::verifySignedBytes(*manifest, signatureText, feed.publicKey, QStringLiteral("[BinaryManifestSig] "))) {
        qWarning().noquote()
            << "[BinaryUpdate] manifest signature check FAILED — ignoring the manifest. No binaries will be updated.";
        return std::nullopt;
    }
    return parseBinariesManifest(*manifest);
}

Result<QByteArray> downloadPackage(const HttpClient& client, const ToolFeed& feed, const QString& url,
                                   qint64 maxBytes, const std::atomic_bool* cancel) {
    // The copy gives the longer receive limit to this request alone; manifest fetches keep the
    // feed's own, 20 seconds by default.
    ToolFeed packageFeed = feed;
    packageFeed.receiveLimit = std::chrono::minutes(10);
    return fetchBody(client, getRequest(packageFeed, QUrl(url), maxBytes, cancel));
}

}  // namespace vlx::tools
