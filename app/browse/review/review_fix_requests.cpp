/*
 * Turns groups of review items into requests for the Fix match dialog and keeps those requests
 * current during a run. Steps are built by looking up each group's rows in the queue's maps; a
 * request can later be refreshed from newer data, and the requests still open are traced back to
 * review paths by comparing their keys. The functions keep no state between calls, so the caller
 * holds the steps and passes in the queue and lists to use.
 */
#include "app/browse/review/review_fix_requests.h"

namespace vlx {
namespace {

QStringList pathsOf(const std::vector<ReviewItem>& items) {
    QStringList paths;
    for (const ReviewItem& item : items) paths << item.path;
    return paths;
}

template <class Row>
std::optional<Row> rowWithId(const std::vector<Row>& rows, qint64 id) {
    for (const Row& row : rows) {
        if (row.id == id) return row;
    }
    return std::nullopt;
}

}  // namespace

std::optional<ReviewFixStep> reviewFixStep(const ReviewFixGroup& group, const ReviewQueue& queue) {
    if (group.items.empty()) return std::nullopt;
    // For a film or an episode this item alone selects the row, yet the step's paths cover every
    // item of the group.
    const ReviewItem& first = group.items.front();
    ReviewFixStep step;
    step.paths = pathsOf(group.items);
    FixMatchRequest& request = step.request;
    switch (group.kind) {
        case ReviewFixKind::movie: {
            const auto found = queue.filmsByPath.constFind(first.path);
            if (found == queue.filmsByPath.cend()) return std::nullopt;
            request.kind = FixMatchKind::movie;
            request.movie = *found;
            break;
        }
        case ReviewFixKind::episode: {
            const auto found = queue.episodesByPath.constFind(first.path);
            if (found == queue.episodesByPath.cend()) return std::nullopt;
            request.kind = FixMatchKind::episode;
            request.episode = *found;
            break;
        }
        case ReviewFixKind::show: {
            // The map is keyed by show name, so a show group's key must be that name. The request
            // receives all episodes found there, including those without a review item, while the
            // step's paths name only the review items.
            const auto found = queue.episodesByShow.constFind(group.key);
            if (found == queue.episodesByShow.cend() || found->empty()) return std::nullopt;
            request.kind = FixMatchKind::show;
            request.showName = group.key;
            request.showEpisodes = *found;
            // Compares the whole label, question mark included, on the first item only; an item
            // without a label gives false.
            request.notAShow = first.decisionDetail == QStringLiteral("Not a show?");
            break;
        }
    }
    return step;
}

std::vector<ReviewFixStep> reviewFixSteps(const std::vector<ReviewFixGroup>& groups, const ReviewQueue& queue) {
    std::vector<ReviewFixStep> steps;
    for (const ReviewFixGroup& group : groups) {
        // Groups without a step are skipped, so the result can be shorter than the input and
        // positions in the two need not agree.
        if (auto step = reviewFixStep(group, queue)) steps.push_back(std::move(*step));
    }
    return steps;
}

// The prefix keeps a show apart from a film or episode whose path has the same text. A film or
// episode request without its row yields the bare prefix, and home videos all share one key.
QString fixRequestKey(const FixMatchRequest& request) {
    switch (request.kind) {
        case FixMatchKind::show:
            return QStringLiteral("show:") + request.showName;
        case FixMatchKind::movie:
            return QStringLiteral("movie:") + (request.movie ? request.movie->filePath : QString());
        case FixMatchKind::episode:
            return QStringLiteral("episode:") + (request.episode ? request.episode->filePath : QString());
        case FixMatchKind::homeVideo:
            break;
    }
    return QStringLiteral("homeVideo:");
}

std::optional<FixMatchRequest> refreshReviewFixRequest(const FixMatchRequest& request, const ReviewQueue& queue,
                                                       const std::vector<LibraryEpisode>* episodes,
                                                       const std::vector<LibraryMovie>* films) {
    // Starts from a full copy so that fields not renewed below, such as notAShow, carry over.
    FixMatchRequest fresh = request;
    switch (request.kind) {
        case FixMatchKind::show: {
            const auto found = queue.episodesByShow.constFind(request.showName);
            if (found == queue.episodesByShow.cend() || found->empty()) return std::nullopt;
            fresh.showEpisodes = *found;
            return fresh;
        }
        case FixMatchKind::episode:
            // A null list means it has not arrived, and the request stays as it was. An empty list
            // counts as arrived: the row is not found and the result is none.
            if (episodes == nullptr || !request.episode) return request;
            // Searching by id finds the row even if its path has changed since the request was
            // made.
            fresh.episode = rowWithId(*episodes, request.episode->id);
            return fresh.episode ? std::optional(fresh) : std::nullopt;
        case FixMatchKind::movie:
            if (films == nullptr || !request.movie) return request;
            fresh.movie = rowWithId(*films, request.movie->id);
            return fresh.movie ? std::optional(fresh) : std::nullopt;
        case FixMatchKind::homeVideo:
            break;
    }
    return request;
}

QSet<QString> pathsOfRemainingSteps(const std::vector<ReviewFixStep>& steps,
                                    const std::vector<FixMatchRequest>& remaining) {
    // Requests are matched by key text, so a film or episode counts as remaining only while its
    // path equals the one in its step. Steps that share a key all contribute their paths, and the
    // set drops duplicates.
    QSet<QString> remainingKeys;
    for (const FixMatchRequest& request : remaining) remainingKeys.insert(fixRequestKey(request));
    QSet<QString> paths;
    for (const ReviewFixStep& step : steps) {
        if (!remainingKeys.contains(fixRequestKey(step.request))) continue;
        for (const QString& path : step.paths) paths.insert(path);
    }
    return paths;
}

}  // namespace vlx
