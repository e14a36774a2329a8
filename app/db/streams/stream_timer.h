#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace vlx {

// A one-shot timer as the table streams use it, so that tests can fire it by hand.
class StreamTimer {
public:
    virtual ~StreamTimer() = default;
    // Replaces a pending shot.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// A QTimer on the thread that creates it.
class QtStreamTimer final : public StreamTimer {
public:
    QtStreamTimer();
    ~QtStreamTimer() override;
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel() override;
    bool isPending() const override;

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> fire_;
};

}  // namespace vlx
