#include "app/library/review/review_fix_requests.h"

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

std::optional<ReviewFixRequest> reviewFixRequest(const ReviewFixGroup& group, const ReviewQueue& queue) {
    if (group.items.empty()) return std::nullopt;
    const ReviewItem& first = group.items.front();
    ReviewFixRequest request;
    request.kind = group.kind;
    request.paths = pathsOf(group.items);
    switch (group.kind) {
        case ReviewFixKind::movie: {
            const auto found = queue.filmsByPath.constFind(first.path);
            if (found == queue.filmsByPath.cend()) return std::nullopt;
            request.film = *found;
            request.requestKey = QStringLiteral("movie:") + found->filePath;
            break;
        }
        case ReviewFixKind::episode: {
            const auto found = queue.episodesByPath.constFind(first.path);
            if (found == queue.episodesByPath.cend()) return std::nullopt;
            request.episode = *found;
            request.requestKey = QStringLiteral("episode:") + found->filePath;
            break;
        }
        case ReviewFixKind::show: {
            const auto found = queue.episodesByShow.constFind(group.key);
            if (found == queue.episodesByShow.cend() || found->empty()) return std::nullopt;
            request.showName = group.key;
            request.showEpisodes = *found;
            request.notAShow = first.decisionDetail == QStringLiteral("Not a show?");
            request.requestKey = QStringLiteral("show:") + group.key;
            break;
        }
    }
    return request;
}

std::vector<ReviewFixRequest> reviewFixRequests(const std::vector<ReviewFixGroup>& groups, const ReviewQueue& queue) {
    std::vector<ReviewFixRequest> requests;
    for (const ReviewFixGroup& group : groups) {
        if (auto request = reviewFixRequest(group, queue)) requests.push_back(std::move(*request));
    }
    return requests;
}

std::optional<ReviewFixRequest> refreshReviewFixRequest(const ReviewFixRequest& request, const ReviewQueue& queue,
                                                        const std::vector<LibraryEpisode>* episodes,
                                                        const std::vector<LibraryMovie>* films) {
    ReviewFixRequest fresh = request;
    switch (request.kind) {
        case ReviewFixKind::show: {
            const auto found = queue.episodesByShow.constFind(request.showName);
            if (found == queue.episodesByShow.cend() || found->empty()) return std::nullopt;
            fresh.showEpisodes = *found;
            return fresh;
        }
        case ReviewFixKind::episode:
            if (episodes == nullptr || !request.episode) return request;
            fresh.episode = rowWithId(*episodes, request.episode->id);
            return fresh.episode ? std::optional(fresh) : std::nullopt;
        case ReviewFixKind::movie:
            if (films == nullptr || !request.film) return request;
            fresh.film = rowWithId(*films, request.film->id);
            return fresh.film ? std::optional(fresh) : std::nullopt;
    }
    return request;
}

QSet<QString> pathsOfRemainingRequests(const std::vector<ReviewFixRequest>& requests,
                                       const QStringList& remainingKeys) {
    QSet<QString> paths;
    for (const ReviewFixRequest& request : requests) {
        if (!remainingKeys.contains(request.requestKey)) continue;
        for (const QString& path : request.paths) paths.insert(path);
    }
    return paths;
}

}  // namespace vlx
