/*
 * Maintains the issue list during an audit run and hands it to the publisher's callbacks. After
 * `startRun`, each server's turn opens with `startServer`, takes findings through `putMatchIssue`,
 * and closes with `finishServer` or `keepIssuesOf`, which move issues into the carried list. Live
 * issues sit in a map ordered by a running number, with a hash from path to number beside it.
 */
#include "app/match_audit/live_issue_list.h"

#include "app/core/clock.h"

namespace vlx::match_audit {

LiveMatchIssueList::LiveMatchIssueList(const Clock& clock, Publisher publisher)
    : clock_(clock), publisher_(std::move(publisher)) {}

void LiveMatchIssueList::startRun(const std::vector<ServerMatchIssue>& current,
                                  const std::optional<QString>& onlyServer) {
    carried_.clear();
    clearLive();
    if (!onlyServer) return;
    for (const ServerMatchIssue& issue : current) {
        if (issue.serverName != *onlyServer) carried_.push_back(issue);
    }
}

void LiveMatchIssueList::startServer(const QString& serverName) {
    serverName_ = serverName;
    clearLive();
    // With no earlier publication, the interval check lets this server's first list through.
    lastListPublication_.reset();
}

void LiveMatchIssueList::finishServer() {
    for (const auto& [place, issue] : live_) carried_.push_back(issue);
    clearLive();
}

void LiveMatchIssueList::keepIssuesOf(const std::vector<ServerMatchIssue>& previous) {
    // The partial results go first, or a path could be listed from both this run and the previous
    // one.
    clearLive();
    carried_.insert(carried_.end(), previous.begin(), previous.end());
}

void LiveMatchIssueList::throttleMatchProgress(int done, int total) {
    // Counts 0 and 1 and the final one pass at any time; of 500 items, 2 to 499 are subject to the
    // interval.
    if (done >= 2 && done < total && withinInterval(lastProgressPublication_)) return;
    lastProgressPublication_ = clock_.steadyNow();
    if (publisher_.progress) publisher_.progress(done, total);
}

void LiveMatchIssueList::putMatchIssue(const servers::ServerMediaItem& item,
                                       const std::optional<ServerMatchFinding>& finding) {
    const QString path = item.filePath.value_or(QString());
    if (path.isEmpty()) return;
    // A finding may also yield no issue, which is then handled like an absent finding.
    std::optional<ServerMatchIssue> issue =
        finding ? newServerMatchIssue(*finding, serverName_, clock_.now()) : std::nullopt;
    const auto place = livePlace_.find(path);
    if (!issue) {
        if (place == livePlace_.end()) return;
        // Both containers lose the path together. If it returns later it gets a new number and so
        // moves to the end.
        live_.erase(*place);
        livePlace_.erase(place);
    } else if (place != livePlace_.end()) {
        // Reusing the number keeps the issue at its position in the list.
        live_[*place] = std::move(*issue);
    } else {
        livePlace_.insert(path, nextPlace_);
        live_.emplace(nextPlace_++, std::move(*issue));
    }
    // A change held back here is not lost: it goes out with the next publication, and
    // `flushMatchIssues(true)` brings that about at once.
    flushMatchIssues(false);
}

void LiveMatchIssueList::flushMatchIssues(bool force) {
    if (!force && withinInterval(lastListPublication_)) return;
    lastListPublication_ = clock_.steadyNow();
    if (publisher_.issues) publisher_.issues(issues());
}

std::vector<ServerMatchIssue> LiveMatchIssueList::issues() const {
    std::vector<ServerMatchIssue> list = carried_;
    list.reserve(carried_.size() + live_.size());
    for (const auto& [place, issue] : live_) list.push_back(issue);
    return list;
}

bool LiveMatchIssueList::withinInterval(const std::optional<std::chrono::steady_clock::time_point>& last) const {
    // At exactly 200 ms the interval is over. The steady clock keeps changes of the system time
    // from affecting it.
    return last && clock_.steadyNow() - *last < kPublishInterval;
}

void LiveMatchIssueList::clearLive() {
    live_.clear();
    livePlace_.clear();
}

}  // namespace vlx::match_audit
