#include "app/library/identify/lookup_results.h"

namespace vlx {

std::optional<qint64> resultTvdbId(const Json& result) {
    const Json* id = fieldOf(result, "tvdb_id");
    return wholeNumberOf(id ? id : fieldOf(result, "id"));
}

QString resultImageUrl(const Json& result) { return trimmedTextOf(fieldOf(result, "image_url")); }

QString withoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace vlx
