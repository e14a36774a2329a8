/*
 * Keeps one worker thread waiting for a single due time and task under one mutex. Starting,
 * cancelling and stopping change that shared state and wake the worker, which then reads it
 * afresh.
 */
#include "app/catalog/records/one_shot_timer.h"

namespace vlx {

// The thread is the last member declared, so everything run() uses is built before it starts.
ThreadOneShotTimer::ThreadOneShotTimer() : thread_([this] { run(); }) {}

ThreadOneShotTimer::~ThreadOneShotTimer() {
    stop();
}

void ThreadOneShotTimer::start(std::chrono::microseconds delay, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    due_ = std::chrono::steady_clock::now() + delay;
    task_ = std::move(task);
    wake_.notify_all();
}

void ThreadOneShotTimer::cancel() {
    std::lock_guard lock(mutex_);
    due_.reset();
    task_ = nullptr;
    wake_.notify_all();
}

void ThreadOneShotTimer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        due_.reset();
        task_ = nullptr;
        wake_.notify_all();
    }
    // A task calling stop() is on this very thread, which cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ThreadOneShotTimer::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!due_) {
            wake_.wait(lock);
            continue;
        }
        if (wake_.wait_until(lock, *due_) != std::cv_status::timeout) continue;
        // Another call may have moved or cleared the due time before the timed-out wait got the
        // lock back.
        if (!due_ || std::chrono::steady_clock::now() < *due_) continue;
        std::function<void()> task = std::move(task_);
        task_ = nullptr;
        due_.reset();
        // Unlocked while the task runs, so it may call start() or cancel() itself without
        // deadlock.
        lock.unlock();
        if (task) task();
        lock.lock();
    }
}

}  // namespace vlx
