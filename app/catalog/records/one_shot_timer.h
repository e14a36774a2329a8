#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vlx {

// Runs one task once after a delay. Starting again replaces a pending task.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    virtual void start(std::chrono::microseconds delay, std::function<void()> task) = 0;
    virtual void cancel() = 0;
    // Cancels, waits for a task that is running and refuses later starts.
    virtual void stop() = 0;
};

// Runs its task on a thread of its own (the task may block).
class ThreadOneShotTimer final : public OneShotTimer {
public:
    ThreadOneShotTimer();
    ~ThreadOneShotTimer() override;
    ThreadOneShotTimer(const ThreadOneShotTimer&) = delete;
    ThreadOneShotTimer& operator=(const ThreadOneShotTimer&) = delete;

    void start(std::chrono::microseconds delay, std::function<void()> task) override;
    void cancel() override;
    void stop() override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<std::chrono::steady_clock::time_point> due_;
    std::function<void()> task_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vlx
