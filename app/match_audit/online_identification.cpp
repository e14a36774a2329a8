#include "app/match_audit/online_identification.h"

#include "app/catalog/names/title_similarity.h"
#include "app/catalog/records/record_names.h"
#include "app/catalog/records/record_readers.h"
#include "app/identify/metadata/movie_tmdb_id_cache.h"
#include "app/identify/metadata/vlx_proxy.h"

namespace vlx::match_audit {

using servers::ServerMediaItem;

namespace {

QString onlineFailureText(const NetworkFailure& failure) {
    return failure.text.isEmpty() ? QStringLiteral("the metadata service did not answer") : failure.text;
}

}  // namespace

OnlineIdentifier::OnlineIdentifier(VlxProxy& proxy, MovieTmdbIdCache& tmdbIds) : proxy_(proxy), tmdbIds_(tmdbIds) {}

IdentificationLookup OnlineIdentifier::lookup() const {
    return [this](const ServerMediaItem& item) { return identify(item); };
}

Result<std::optional<FileIdentification>> OnlineIdentifier::identify(const ServerMediaItem& item) const {
    if (item.filePath.value_or(QString()).isEmpty()) return std::optional<FileIdentification>();
    const ParsedContext parsed = parsedServerFileName(item);
    const QString name = parsed.showName.trimmed();
    if (name.isEmpty()) return std::optional<FileIdentification>();

    auto hits = parsed.isTv() ? proxy_.seriesSearchHits(name) : proxy_.filmSearchHits(name);
    if (!hits) return tl::make_unexpected(onlineFailureText(hits.error()));
    if (hits->empty()) return std::optional<FileIdentification>();
    const SearchHitRecord& hit = hits->front();
    const QString display = localizedRecordName(hit.names, proxy_.naming());
    if (display.isEmpty()) return std::optional<FileIdentification>();

    FileIdentification identification;
    identification.name = display;
    identification.aliases = recordNames(hit.names);
    identification.tvdbId = hit.tvdbId;
    identification.score = bestTitleMatch(name, hit.names).score;
    identification.kind = parsed.isTv() ? FileIdentification::Kind::tv : FileIdentification::Kind::movie;
    if (parsed.isTv() || identification.score < kSureIdentificationScore || !identification.tvdbId)
        return std::optional(identification);

    const TmdbIdLookup remembered = tmdbIds_.lookupMovieTmdbId(*identification.tvdbId);
    if (remembered.hit) {
        identification.tmdbId = remembered.tmdbId;
        return std::optional(identification);
    }
    auto film = proxy_.filmDetails(*identification.tvdbId);
    if (film && *film) {
        identification.tmdbId = (*film)->tmdbId;
        tmdbIds_.rememberMovieTmdbId(*identification.tvdbId, identification.tmdbId);
    }
    return std::optional(identification);
}

}  // namespace vlx::match_audit
