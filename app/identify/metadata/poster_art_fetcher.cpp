/*
 * Fetches a picture straight from a web address, with one address filter behind both the check
 * made beforehand and the fetch itself.
 */
#include "app/identify/metadata/poster_art_fetcher.h"

#include "app/identify/metadata/poster_art_picture.h"

namespace vlx {

bool PosterArtFetcher::isSafeDirectArtUrl(const QString& address) const {
    return checkImageAddress(QUrl(address), allowAddress_).has_value();
}

std::optional<QByteArray> PosterArtFetcher::fetchDirect(const QString& address, const std::atomic_bool* cancel) const {
    ImageFetchOptions options;
    // The same limit as in PosterArtCache::storeArt, so a picture too big to store is not fetched
    // whole.
    options.maxBytes = kArtPictureLimitBytes;
    options.limits = kTimeLimits;
    options.cancel = cancel;
    options.allowAddress = allowAddress_;
    auto picture = fetchPublicImage(http_, QUrl(address), options);
    if (!picture) return std::nullopt;
    return *picture;
}

void PosterArtFetcher::allowLoopbackForTests() {
    allowAddress_ = [](const QString& address) { return isPublicAddress(address) || address == u"127.0.0.1"; };
}

}  // namespace vlx
