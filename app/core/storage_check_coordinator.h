#pragma once

#include "app/core/clock.h"

#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace vlx {

// Runs checks of all watched folders one at a time: a request while a check
// runs joins that check, and a stale-check request returns at once when the
// last check finished recently. Lives on the thread whose event loop runs it
// (the UI thread).
class StorageCheckCoordinator : public QObject {
public:
    using StartCheck = std::function<QFuture<void>()>;

    StorageCheckCoordinator(StartCheck startCheck, const Clock& clock, QObject* parent = nullptr);

    // Starts a check, or joins the running one. The future finishes after the
    // finish time has been recorded; it carries the check's error, if any.
    QFuture<void> runStorageCheck();

    // Joins a running check; otherwise returns at once when the last check
    // finished no more than `minimumAge` ago, and else runs a new check.
    QFuture<void> checkStorageIfStale(std::chrono::milliseconds minimumAge = std::chrono::seconds(60));

    bool isChecking() const;
    std::optional<std::chrono::steady_clock::time_point> lastFinished() const { return lastFinished_; }

private:
    StartCheck startCheck_;
    const Clock& clock_;
    std::optional<QFuture<void>> running_;  // finishes once the finish time is recorded
    std::optional<QFuture<void>> check_;    // the check itself
    std::optional<std::chrono::steady_clock::time_point> lastFinished_;
};

}  // namespace vlx
