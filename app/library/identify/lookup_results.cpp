#include "app/library/identify/lookup_results.h"

#include "app/library/metadata/search_hit.h"

namespace vlx {

std::optional<qint64> resultTvdbId(const Json& result) {
    return wholeNumberOf(searchHitOf(result).listedId);
}

QString resultImageUrl(const Json& result) { return trimmedTextOf(fieldOf(result, "image_url")); }

QString withoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace vlx
