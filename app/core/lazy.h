#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

namespace vlx {

// A service that lives on its provider's thread (it has signals or timers)
// was first asked for from another thread.
class ServiceMadeOffItsThread : public std::logic_error {
public:
    explicit ServiceMadeOffItsThread(const char* service)
        : std::logic_error(std::string(service) + " is made on the thread of the application's services only") {}
};

// One service of a provider, made at its first read by the factory that read
// passes and kept until the provider ends it or goes. Reads are safe from any
// thread: the value is made exactly once, and a caller that asks while
// another thread makes it waits for that one. A factory that throws leaves it
// unmade, and the next read tries again.
//
// A service with signals or timers names its provider as its home: it is
// made on the provider's thread only, and asked for elsewhere before it
// exists it throws ServiceMadeOffItsThread; once made, any thread may read it.
//
// The holder owns the value; share() hands a share of it to callers that keep
// it past a call (the poster look-ups' workers).
template <typename T>
class Lazy {
public:
    Lazy() = default;
    Lazy(const QObject& home, const char* service) : home_(&home), service_(service) {}
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    // `make` yields a std::unique_ptr or std::shared_ptr to the new value.
    template <typename Make>
    T& get(Make&& make) {
        std::call_once(once_, [&] {
            if (home_ != nullptr && QThread::currentThread() != home_->thread())
                throw ServiceMadeOffItsThread(service_);
            value_ = std::forward<Make>(make)();
            made_.store(value_.get(), std::memory_order_release);
        });
        if (!value_) throw std::logic_error("a service was read after its provider ended it");
        return *value_;
    }
    template <typename Make>
    std::shared_ptr<T> share(Make&& make) {
        get(std::forward<Make>(make));
        return value_;
    }
    // The value when it has been made, without making it.
    T* ifMade() const { return made_.load(std::memory_order_acquire); }

    // Ends the value now, in the provider's teardown, once nothing reads it
    // any more; it is not made again.
    void reset() {
        std::call_once(once_, [] {});
        made_.store(nullptr, std::memory_order_release);
        value_.reset();
    }

private:
    const QObject* home_ = nullptr;
    const char* service_ = "";
    std::once_flag once_;
    std::shared_ptr<T> value_;
    std::atomic<T*> made_{nullptr};
};

}  // namespace vlx
