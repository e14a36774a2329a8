/*
 * Opens the name chooser for one show, after working out from its episodes which matched series it
 * stands for.
 */
#include "app/browse/ui/tvshows/show_name_dialog.h"

#include "app/browse/tvshows/show_facts.h"

namespace vlx {
namespace {

// The pointers borrow from `episodes`, so they hold only while that vector lives unchanged.
std::vector<const LibraryEpisode*> pointersTo(const std::vector<LibraryEpisode>& episodes) {
    std::vector<const LibraryEpisode*> pointers;
    pointers.reserve(episodes.size());
    for (const LibraryEpisode& episode : episodes) pointers.push_back(&episode);
    return pointers;
}

}  // namespace

void openShowNameDialog(QWidget* page, const NameChooserServices& services,
                        const std::vector<LibraryEpisode>& episodes, const QString& showName) {
    const std::optional<MatchedShow> show = matchedShowOf(pointersTo(episodes), showName);
    if (!show) return;
    ChosenNameRequest request;
    request.kind = show->kind;
    request.serviceName = show->name;
    request.tvdbId = show->seriesTvdbId;
    request.tmdbId = show->seriesTmdbId;
    request.path = show->showFolder;
    // The callback carries its own copies of the episodes and the show, so it does not depend on
    // the caller's vector, and it takes fresh pointers into its copy at each call.
    openNameChooserForShow(page, services, request,
                           [episodes, show = *show](const std::optional<QString>& firstAired) {
                               return showMatchWarnings(pointersTo(episodes), show, firstAired);
                           });
}

}  // namespace vlx
