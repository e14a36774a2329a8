/*
 * Builds the Fix match request for a whole show from its episode rows and its status.
 */
#include "app/browse/tvshows/show_fix_request.h"

#include "app/browse/tvshows/show_status_label.h"

namespace vlx {

FixMatchRequest showFixMatchRequest(const QString& showName, const std::vector<const LibraryEpisode*>& episodes) {
    FixMatchRequest request;
    request.kind = FixMatchKind::show;
    request.showName = showName;
    for (const LibraryEpisode* episode : episodes) request.showEpisodes.push_back(*episode);
    const std::optional<ShowStatus> status = showStatusOf(episodes);
    // A show without a status leaves the flag false; the optional is tested before `attention` is
    // read.
    request.notAShow = status && status->attention == MatchAttention::notAShow;
    return request;
}

}  // namespace vlx
