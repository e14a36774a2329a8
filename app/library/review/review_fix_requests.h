#pragma once

#include "app/library/review/review_actions.h"
#include "app/library/review/review_queue.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// One step of a Fix match run over review items: the show with its episode
// rows, the episode row or the film row the dialog opens on.
struct ReviewFixRequest {
    ReviewFixKind kind = ReviewFixKind::episode;
    // "show:<name>", "movie:<path>" or "episode:<path>".
    QString requestKey;
    QString showName;
    std::vector<LibraryEpisode> showEpisodes;
    std::optional<LibraryEpisode> episode;
    std::optional<LibraryMovie> film;
    bool notAShow = false;  // open on the "Not a show" choice
    QStringList paths;      // the review items it stands for
};

// The request of a group from the queue; none when its rows are no longer
// there (a show without episodes, an item without its row).
std::optional<ReviewFixRequest> reviewFixRequest(const ReviewFixGroup& group, const ReviewQueue& queue);
// The requests of the groups that still have their rows, in group order.
std::vector<ReviewFixRequest> reviewFixRequests(const std::vector<ReviewFixGroup>& groups, const ReviewQueue& queue);

// The request made again just before its dialog: a show takes its current
// episodes from the queue; an episode or a film its row with the same id from
// the current library list. None when that is gone; unchanged while the list
// it needs has not arrived yet.
std::optional<ReviewFixRequest> refreshReviewFixRequest(const ReviewFixRequest& request, const ReviewQueue& queue,
                                                        const std::vector<LibraryEpisode>* episodes,
                                                        const std::vector<LibraryMovie>* films);

// The paths of the run's items behind the request keys that remain.
QSet<QString> pathsOfRemainingRequests(const std::vector<ReviewFixRequest>& requests, const QStringList& remainingKeys);

}  // namespace vlx
