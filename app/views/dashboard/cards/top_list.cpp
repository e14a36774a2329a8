/*
 * Ranks library files for a top-list card. Each source first turns its rows into candidates
 * carrying both the display text and a sort key, then firstRows orders them and keeps the leading
 * n as plain title and detail rows. Only the key in use is filled in: size for the largest files,
 * indexing time for the other sources.
 */
#include "app/views/dashboard/cards/top_list.h"

#include <algorithm>

namespace vlx {
namespace {

struct Candidate {
    QString title;
    QString detail;
    qint64 size = 0;
    QDateTime addedAt;
};

QString dayText(const std::optional<QDateTime>& addedAt) {
    return addedAt ? addedAt->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("—");
}

template <class Row>
std::vector<Candidate> byIndexingTime(const std::vector<Row>& rows, const QDateTime& absentAs) {
    std::vector<Candidate> candidates;
    candidates.reserve(rows.size());
    for (const Row& row : rows) {
        // The detail shows a dash for a missing time, while the sort key takes the substitute, so
        // the substitute never appears on the card.
        candidates.push_back({row.fileName, dayText(row.addedAt), 0, row.addedAt.value_or(absentAs)});
    }
    return candidates;
}

std::vector<TopListRow> firstRows(std::vector<Candidate>& candidates, int n, auto comesFirst) {
    // A negative n has to become 0 before the cast, since it would otherwise turn into a huge
    // unsigned number. An n beyond the list keeps all rows.
    const std::size_t keep = std::min(candidates.size(), static_cast<std::size_t>(std::max(n, 0)));
    // Sorts only as far as the rows that are kept. It is not stable, so candidates with equal keys
    // may come out in any order.
    std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(keep), candidates.end(),
                      comesFirst);
    std::vector<TopListRow> rows;
    rows.reserve(keep);
    for (std::size_t i = 0; i < keep; ++i) rows.push_back({candidates[i].title, candidates[i].detail});
    return rows;
}

}  // namespace

std::vector<TopListRow> computeTopList(const QString& source, int n, const EpisodeRows& episodes, const FilmRows& films,
                                       const QDateTime& now, const ByteSizeText& byteText) {
    // Substitute for a missing time when the newest come first: it sorts behind every later time.
    const QDateTime epoch(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime);
    const auto newestFirst = [](const Candidate& a, const Candidate& b) { return a.addedAt > b.addedAt; };
    if (source == QLatin1String("largestFiles")) {
        std::vector<Candidate> candidates;
        // Both row lists are dereferenced, so the caller must pass handles that hold a list, even
        // an empty one.
        candidates.reserve(episodes->size() + films->size());
        for (const DashboardEpisode& row : *episodes) {
            const qint64 size = row.fileSize.value_or(0);
            candidates.push_back({row.fileName, QStringLiteral("Episode · ") + byteText(size), size, {}});
        }
        for (const DashboardFilm& row : *films) {
            const qint64 size = row.fileSize.value_or(0);
            candidates.push_back({row.fileName, QStringLiteral("Movie · ") + byteText(size), size, {}});
        }
        return firstRows(candidates, n, [](const Candidate& a, const Candidate& b) { return a.size > b.size; });
    }
    if (source == QLatin1String("newestEpisodes")) {
        std::vector<Candidate> candidates = byIndexingTime(*episodes, epoch);
        return firstRows(candidates, n, newestFirst);
    }
    if (source == QLatin1String("oldestEpisodes")) {
        // Oldest first needs the opposite substitute: now sorts behind all earlier times.
        std::vector<Candidate> candidates = byIndexingTime(*episodes, now);
        return firstRows(candidates, n, [](const Candidate& a, const Candidate& b) { return a.addedAt < b.addedAt; });
    }
    if (source == QLatin1String("mostRecentMovies")) {
        std::vector<Candidate> candidates = byIndexingTime(*films, epoch);
        return firstRows(candidates, n, newestFirst);
    }
    return {};
}

}  // namespace vlx
