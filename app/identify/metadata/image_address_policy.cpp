/*
 * Decides whether a picture address may be fetched, and fetches it. The address text is judged
 * first, without any look-up: scheme, host name and literal address. The same address filter then
 * goes along with the HTTP request, because what a host name resolves to is known only there. IPv6
 * forms that carry an IPv4 address are judged by the address inside them, so both families share
 * one table of blocked ranges.
 */
#include "app/identify/metadata/image_address_policy.h"

#include "app/core/log.h"

#include <arpa/inet.h>

#include <array>
#include <cstring>

namespace vlx {
namespace {

// An address block: `base` must have no bits set beyond the first `prefix` bits, or the comparison
// in `isPublicV4` cannot match.
struct Range4 {
    quint32 base;
    int prefix;
};

// Puts the first part in the highest byte, so that a prefix mask works on the number whatever the
// byte order of the machine.
constexpr quint32 ipv4(int a, int b, int c, int d) {
    return (static_cast<quint32>(a) << 24) | (static_cast<quint32>(b) << 16) | (static_cast<quint32>(c) << 8) |
           static_cast<quint32>(d);
}

bool isPublicV4(quint32 address) {
    static constexpr std::array<Range4, 14> blocked = {{
        {ipv4(0, 0, 0, 0), 8},        // "this network"
        {ipv4(10, 0, 0, 0), 8},       // private
        {ipv4(100, 64, 0, 0), 10},    // carrier-grade NAT
        {ipv4(127, 0, 0, 0), 8},      // loopback
        {ipv4(169, 254, 0, 0), 16},   // link-local (cloud metadata services live here)
        {ipv4(172, 16, 0, 0), 12},    // private
        {ipv4(192, 0, 0, 0), 24},     // protocol assignments
        {ipv4(192, 0, 2, 0), 24},     // documentation
        {ipv4(192, 168, 0, 0), 16},   // private
        {ipv4(198, 18, 0, 0), 15},    // benchmarking
        {ipv4(198, 51, 100, 0), 24},  // documentation
        {ipv4(203, 0, 113, 0), 24},   // documentation
        {ipv4(224, 0, 0, 0), 4},      // multicast
        {ipv4(240, 0, 0, 0), 4},      // reserved and broadcast
    }};
    return std::none_of(blocked.begin(), blocked.end(), [&](const Range4& range) {
        const quint32 mask = ~quint32(0) << (32 - range.prefix);
        return (address & mask) == range.base;
    });
}

quint32 v4At(const unsigned char* bytes) {
    return ipv4(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Expects 16 bytes in network order, as `inet_pton` writes them. What no rule below refuses counts
// as public.
bool isPublicV6(const unsigned char* b) {
    // The end is exclusive: `zeros(0, 10)` looks at bytes 0 to 9.
    const auto zeros = [&](int from, int to) {
        return std::all_of(b + from, b + to, [](unsigned char x) { return x == 0; });
    };
    if (zeros(0, 10) && b[10] == 0xFF && b[11] == 0xFF) return isPublicV4(v4At(b + 12));  // IPv4-mapped
    if (zeros(0, 12)) return false;  // unspecified, loopback and the old IPv4-compatible form
    if (b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B && zeros(4, 12))
        return isPublicV4(v4At(b + 12));                                             // NAT64
    if (b[0] == 0x20 && b[1] == 0x02) return isPublicV4(v4At(b + 2));                // 6to4
    // The mask drops the lowest bit, so both fc and fd as first byte match.
    if ((b[0] & 0xFE) == 0xFC) return false;                                         // unique local
    // Only the top two bits of the second byte belong to the prefix, which covers fe80 to febf;
    // the next line takes fec0 to feff in the same way.
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;                         // link-local
    if (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) return false;                         // old site-local
    if (b[0] == 0xFF) return false;                                                  // multicast
    if (b[0] == 0x20 && b[1] == 0x01 && b[2] == 0x0D && b[3] == 0xB8) return false;  // documentation
    if (b[0] == 0x01 && zeros(1, 8)) return false;                                   // discard prefix
    return true;
}

// Only the success of the parsing matters; the buffer has 16 bytes because the IPv6 form needs
// that many.
bool isNumericAddress(const QString& host) {
    const QByteArray text = host.toLatin1();
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.constData(), buffer) == 1 || inet_pton(AF_INET6, text.constData(), buffer) == 1;
}

// Names that stand for this machine or for a cloud instance's metadata service.
bool isLocalOrMetadataName(QString host) {
    while (host.endsWith(u'.')) host.chop(1);
    // The comparisons heed case, so the host must come in lower case. The leading dot in the
    // suffix keeps a name like "mylocalhost" from matching.
    return host == u"localhost" || host.endsWith(u".localhost") || host == u"metadata.google.internal" ||
           host == u"metadata";
}

}  // namespace

bool isPublicAddress(const QString& numericAddress) {
    const QByteArray text = numericAddress.trimmed().toLatin1();
    unsigned char bytes[16];
    if (inet_pton(AF_INET, text.constData(), bytes) == 1) return isPublicV4(v4At(bytes));
    if (inet_pton(AF_INET6, text.constData(), bytes) == 1) return isPublicV6(bytes);
    // Text that is no numeric address, a host name included, counts as not public.
    return false;
}

Result<void> checkImageAddress(const QUrl& url, const AddressFilter& allowAddress) {
    using Refused = tl::unexpected<QString>;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        return Refused(QStringLiteral("Only http and https picture addresses are fetched."));
    // `QUrl::host` gives an IPv6 address without its brackets, which is the form `inet_pton`
    // reads.
    const QString host = url.host().toLower();
    if (host.isEmpty()) return Refused(QStringLiteral("The picture address has no host."));
    if (isLocalOrMetadataName(host) || (isNumericAddress(host) && !allowAddress(host)))
        return Refused(QStringLiteral("The picture address points to a private or local network."));
    return {};
}

Result<QByteArray> fetchPublicImage(const HttpClient& http, const QUrl& url,
                                                   const ImageFetchOptions& options) {
    const QString shown = log::addressForLog(url);
    // Checked before the request is built, so a refused address causes no network traffic.
    if (const auto check = checkImageAddress(url, options.allowAddress); !check)
        return tl::unexpected(check.error() + u" (" + shown + u')');
    HttpRequest request;
    request.url = url;
    request.maxRedirects = 3;
    request.maxResponseBytes = options.maxBytes;
    request.limits = options.limits;
    request.cancel = options.cancel;
    request.allowAddress = options.allowAddress;
    const HttpResponse response = http.send(request);
    // Comes before the general failure so that a block found while connecting or after a redirect
    // reads like the refusal by the first check.
    if (response.error == HttpErrorKind::blockedAddress)
        return tl::unexpected(u"The picture address points to a private or local network. (" + shown + u')');
    if (!response.succeeded()) return tl::unexpected(response.errorText);
    // Other success codes such as 204 or 206 are refused too, as they bring no picture or only a
    // part of one.
    if (response.status != 200)
        return tl::unexpected(
            QStringLiteral("The picture could not be fetched (HTTP %1, %2)").arg(response.status).arg(shown));
    return response.body;
}

}  // namespace vlx
