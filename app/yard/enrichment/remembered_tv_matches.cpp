/*
 * Keeps the last named TV match of each item in memory and puts it back when the same show is
 * chosen again. rememberTvMatch stores an entry under the item's id, and reapplyRememberedTvMatch
 * restores it only if show, flag, season and episode all agree. Both reach the map under the
 * mutex, and neither writes to the database.
 */
#include "app/yard/enrichment/remembered_tv_matches.h"

#include "app/catalog/names/media_name_parser.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/media_item_status.h"

namespace vlx {

void RememberedTvMatches::rememberTvMatch(const MediaItem& item) {
    if (item.type != YardItemType::Tv || !item.newName || item.newName->isEmpty() || isPlaceholderName(item.newName))
        return;
    const std::vector<Json> candidates = decodeJsonListOrEmpty(item.candidatesJson);
    if (candidates.empty()) return;
    const std::optional<qint64> showId = candidateId(candidates.front());
    if (!showId) return;
    // Filled by position, so these values must follow the field order of Remembered.
    Remembered remembered{*item.newName, item.destinationPath, item.candidatesJson,
                          *showId,       isTvdbOnlyCandidate(candidates.front()),
                          item.season,   item.episode};
    std::lock_guard lock(mutex_);
    byItem_.insert(item.id, std::move(remembered));
}

bool RememberedTvMatches::reapplyRememberedTvMatch(MediaItem& item, qint64 showId, bool tvdbOnly) const {
    // Copied out so that the lock is not held during the parsing below.
    Remembered remembered;
    {
        std::lock_guard lock(mutex_);
        const auto found = byItem_.constFind(item.id);
        if (found == byItem_.cend()) return false;
        remembered = *found;
    }
    // The flag decides which catalogue the id belongs to, so equal numbers with different flags
    // are different shows.
    if (remembered.showId != showId || remembered.tvdbOnly != tvdbOnly) return false;
    if (remembered.season != item.season || remembered.episode != item.episode) return false;
    item.newName = remembered.newName;
    item.destinationPath = remembered.destinationPath;
    item.candidatesJson = remembered.candidatesJson;
    item.manualOverride = true;
    if (tvdbOnly) {
        item.tvdbId = showId;
        item.tmdbId.reset();
    } else {
        item.tmdbId = showId;
        item.tvdbId.reset();
    }
    const ParsedContext parsed = parseMediaName(item.fileName, item.originalPath, MediaKind::TV);
    item.episodeEnd = parsed.tv.episodeEnd;
    item.part = parsed.tv.part;
    item.status = YardStatus::Ready;
    return true;
}

}  // namespace vlx
