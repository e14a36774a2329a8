/*
 * Gives tests a folder probe whose answers, delays and timeouts they control. A test sets replies
 * and may hold probes, passes the function from probe() to the code under test, and then reads the
 * call counts or the kept late-exit action. One mutex guards all state, and one condition variable
 * serves both the held probes and the test that waits for them.
 */
#pragma once

#include "app/catalog/storage/storage_health.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace vlx::test {

inline ProbeReply probeReply(StorageProbeAnswer kind, bool onNetwork = false, std::optional<QString> anchor = {},
                             std::optional<QString> message = {}) {
    return {kind, onNetwork, std::move(anchor), std::move(message)};
}

// A result with a problem, for the texts.
inline FolderCheckResult problemResult(const QString& path, FolderProblem problem, bool onNetwork = false,
                                       std::optional<QString> anchor = {}, qint64 indexedCount = 0) {
    return {path, QStringLiteral("Library folder"), problem, std::nullopt, onNetwork, std::move(anchor), indexedCount};
}

// Answers each folder as the test says (ok when not told); can hold every
// probe until released, and keeps the late-exit action of the last probe.
class ScriptedProbe {
public:
    void answer(const QString& path, ProbeReply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // False after 10 s without a held probe. A probe that is not held raises and lowers held_
    // under one lock, so it is never seen here.
    bool waitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_ > 0; });
    }
    int probesOf(const QString& path) const {
        std::lock_guard lock(mutex_);
        return calls_.count(path) ? calls_.at(path) : 0;
    }
    // Returns a copy, so the caller runs the action without the mutex. It is empty until a probe
    // has timed out.
    std::function<void()> lastLateExit() const {
        std::lock_guard lock(mutex_);
        return lateExit_;
    }

    // The returned function keeps a pointer to this object, which therefore has to outlive it.
    FolderProbe probe() {
        return [this](const QString& path, std::function<void()> onTimeout, std::function<void()> onLateExit) {
            std::unique_lock lock(mutex_);
            ++calls_[path];
            ++held_;
            changed_.notify_all();
            changed_.wait(lock, [this] { return !holding_; });
            --held_;
            // Looked up after the hold, so an answer set while the probe was held still counts.
            const ProbeReply reply = replies_.count(path) ? replies_.at(path) : probeReply(StorageProbeAnswer::ok);
            if (reply.kind == StorageProbeAnswer::timedOut) {
                lateExit_ = std::move(onLateExit);
                // Unlocked first, so that the callback may use this object again without a
                // deadlock.
                lock.unlock();
                if (onTimeout) onTimeout();
            }
            return reply;
        };
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<QString, ProbeReply> replies_;
    std::map<QString, int> calls_;
    std::function<void()> lateExit_;
    bool holding_ = false;
    int held_ = 0;
};

}  // namespace vlx::test
