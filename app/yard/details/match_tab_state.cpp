/*
 * Prepares what the Match tab starts from and wires up the reads it makes later.
 * metadataMatchLookups packs the search and the cached record reads into plain functions, so
 * loadShowSeasons needs just a MatchLookups and no client. matchTabStartingState works from the
 * item alone, and the TheTVDB id it puts into the current show is the kind of id loadShowSeasons
 * takes.
 */
#include "app/yard/details/match_tab_state.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/catalog/records/record_readers.h"
#include "app/identify/metadata/manual_search.h"
#include "app/identify/metadata/metadata_lookup_service.h"
#include "app/identify/metadata/record_ttl_cache.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "app/naming/proposed_names.h"
#include "app/yard/details/episode_choice.h"
#include "app/yard/media_item_status.h"

namespace vlx {

namespace {

// The longest run of seasons the probe tries when nothing says how many a
// show has.
constexpr int kSeasonProbeLimit = 50;

}  // namespace

MatchLookups metadataMatchLookups(VlxProxy& client, std::shared_ptr<ManualSearch> search, const Clock& clock,
                                  std::function<void(std::function<void(std::stop_token)>)> runInBackground) {
    // The lookup service is handed the caches by reference, so the lambdas below capture both
    // caches along with it to keep them alive for as long as a read can be called. The client is
    // held by plain reference.
    auto cache = std::make_shared<RecordTtlCache>(clock);
    auto seriesCache = std::make_shared<SeriesTtlCache>(clock);
    auto reads = std::make_shared<MetadataLookupService>(client, *cache, *seriesCache);
    MatchLookups lookups;
    lookups.searchShows = [search, &client](const QString& query, ManualSearchKind kind, std::optional<int> year) {
        ShowSearchAnswer answer;
        ManualSearchAnswer found = search->answerManualSearch(query, kind, year);
        for (const MatchCandidate& candidate : found.candidates) answer.results.push_back(matchCandidateJson(candidate));
        answer.serviceError = std::move(found.serviceError);
        // Must come after the search, since the client reports the languages of its latest one;
        // the same order holds for the message.
        answer.triedLanguages = client.lastTriedLanguages();
        answer.message = search->message();
        return answer;
    };
    // A failed read and a missing record both become nullopt here, so callers cannot tell them
    // apart. seasonEpisodes below does pass its error text on.
    lookups.seriesRecord = [cache, seriesCache, reads](qint64 id) { return reads->seriesRecordCached(id).value_or(std::nullopt); };
    lookups.seriesExtended = [cache, seriesCache, reads](qint64 id) {
        return reads->seriesExtendedCached(id).value_or(std::nullopt);
    };
    lookups.seasonEpisodes = [cache, seriesCache, reads](qint64 id, int season) -> Result<std::vector<SeasonEpisodeRecord>> {
        auto episodes = reads->cachedSeasonEpisodes(id, season);
        if (!episodes) return tl::make_unexpected(episodes.error().text);
        return *episodes;
    };
    lookups.runInBackground = std::move(runInBackground);
    return lookups;
}

Json CurrentShow::candidate() const {
    Json made = {{"id", id}, {"name", toStdString(name)}};
    if (tvdbOnly) made["_tvdbOnly"] = true;
    return made;
}

MatchTabState matchTabStartingState(const MediaItem& item) {
    MatchTabState state;
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath,
                                                item.type == YardItemType::Tv ? MediaKind::TV : MediaKind::Movie);
    if (parsed.year) state.yearText = *parsed.year;
    if (item.type != YardItemType::Tv) return state;

    // An item with no named candidate but TheTVDB id 42 becomes "Show ID 42", which also goes into
    // the name box. The file name is parsed for a show just when there is neither a name nor an
    // id.
    QString name = firstCandidateName(item.candidatesJson);
    if (name.isEmpty() && item.tvdbId) name = QStringLiteral("Show ID %1").arg(*item.tvdbId);
    if (item.tvdbId) state.currentShow = CurrentShow{*item.tvdbId, name, true};
    state.selectedSeason = item.season.value_or(1);
    state.showNameText =
        !name.isEmpty() ? name : parseMediaName(item.fileName, item.originalPath, MediaKind::TV).showName.trimmed();
    return state;
}

// Tries the sources from cheapest to dearest, and each later one is read only while the count is
// still unknown. Without a series record it gives up at once.
std::optional<ShowSeasons> loadShowSeasons(const MatchLookups& lookups, qint64 showId) {
    const std::optional<SeriesRecord> record = lookups.seriesRecord ? lookups.seriesRecord(showId) : std::nullopt;
    if (!record) return std::nullopt;
    ShowSeasons seasons;
    if (QString name = record->heading.nameOrTitle; !name.isEmpty()) seasons.name = name;
    std::optional<int> count = seasonCountOf(record, std::nullopt);
    if (!count && lookups.seriesExtended) count = seasonCountOf(std::nullopt, lookups.seriesExtended(showId));
    if (!count && lookups.seasonEpisodes) {
        int probed = 0;
        for (int season = 1; season <= kSeasonProbeLimit; ++season) {
            const auto episodes = lookups.seasonEpisodes(showId, season);
            // A failed read ends the probe just like an empty season. If seasons 1 to 3 have
            // episodes and 4 has none, the count is 3; seasons after a gap are not seen.
            if (!episodes || episodes->empty()) break;
            probed = season;
        }
        count = probed;
    }
    // Keeps the count at 1 or more, also when the probe found nothing and left 0.
    seasons.count = std::max(1, count.value_or(1));
    return seasons;
}

}  // namespace vlx
