#pragma once

#include "app/browse/fix_match/fix_match_types.h"
#include "app/browse/review/review_actions.h"
#include "app/browse/review/review_queue.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// One step of a Fix match run over review items: the request the dialog opens
// on and the review items it stands for.
struct ReviewFixStep {
    FixMatchRequest request;
    QStringList paths;
};

// The step of a group from the queue; none when its rows are no longer there
// (a show without episodes, an item without its row). A show whose items
// read "Not a show?" opens on the "Not a show" answers.
std::optional<ReviewFixStep> reviewFixStep(const ReviewFixGroup& group, const ReviewQueue& queue);
// The steps of the groups that still have their rows, in group order.
std::vector<ReviewFixStep> reviewFixSteps(const std::vector<ReviewFixGroup>& groups, const ReviewQueue& queue);

// "show:<name>", "movie:<path>" or "episode:<path>": what tells the steps of
// one run apart.
QString fixRequestKey(const FixMatchRequest& request);

// The request made again just before its dialog: a show takes its current
// episodes from the queue; an episode or a film its row with the same id from
// the current library list. None when that is gone; unchanged while the list
// it needs has not arrived yet.
std::optional<FixMatchRequest> refreshReviewFixRequest(const FixMatchRequest& request, const ReviewQueue& queue,
                                                       const std::vector<LibraryEpisode>* episodes,
                                                       const std::vector<LibraryMovie>* films);

// The paths of the run's items behind the requests that remain.
QSet<QString> pathsOfRemainingSteps(const std::vector<ReviewFixStep>& steps,
                                    const std::vector<FixMatchRequest>& remaining);

}  // namespace vlx
