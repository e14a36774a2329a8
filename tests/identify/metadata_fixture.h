/*
 * Test doubles for the metadata client, wired into one stack that a test can steer by hand. The
 * stack starts a fake service, writes its address into the settings and builds a transport and
 * then a proxy on top of it, so calls run through the HTTP client against a local server. One
 * manual clock is shared by settings, sleeper, transport and proxy, which keeps waiting and expiry
 * under the test's control. The doubles lock a mutex around their recorded state, so tests can
 * read it while client threads are still at work.
 */
#pragma once

#include "app/core/net/http_client.h"
#include "app/core/settings_store.h"
#include "app/identify/metadata/metadata_transport.h"
#include "app/identify/metadata/season_cache_store.h"
#include "app/identify/metadata/vlx_proxy.h"
#include "tests/support/fake_metadata_service.h"
#include "tests/support/fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

namespace vlx::test {

// Records the waits it is asked for and returns at once, moving the manual
// clock by each wait unless told to keep it still.
class RecordingSleeper final : public Sleeper {
public:
    explicit RecordingSleeper(ManualClock& clock) : clock_(clock) {}
    void sleepFor(std::chrono::microseconds span) override {
        std::lock_guard lock(mutex_);
        spans_.push_back(span);
        // Rounds up to whole milliseconds, so the clock moves by at least the wait asked for: a
        // span of 1500 microseconds advances it by 2 ms. Rounding down would let a wait end before
        // its deadline on the clock.
        if (movesClock_) clock_.advance(std::chrono::ceil<std::chrono::milliseconds>(span));
    }
    void keepClockStill() {
        std::lock_guard lock(mutex_);
        movesClock_ = false;
    }
    std::vector<std::chrono::microseconds> spans() const {
        std::lock_guard lock(mutex_);
        return spans_;
    }

private:
    ManualClock& clock_;
    mutable std::mutex mutex_;
    bool movesClock_ = true;
    std::vector<std::chrono::microseconds> spans_;
};

// Hands out "tok-1", then "tok-2" after the cached token was discarded, ...
class CountingTokens final : public BearerTokenSource {
public:
    std::optional<QString> token(const QString& audience) override {
        std::lock_guard lock(mutex_);
        // Noted before the enabled check, so a request that gets no token still shows up in
        // audiences().
        audiences_ << audience;
        if (!enabled_) return std::nullopt;
        return QStringLiteral("tok-%1").arg(generation_);
    }
    void discardCachedToken(const QString&) override {
        std::lock_guard lock(mutex_);
        // Moves on to the next token text: after two discards, token() returns "tok-3". Without a
        // discard, repeated calls return the same text.
        ++generation_;
        ++discards_;
    }
    void setEnabled(bool on) {
        std::lock_guard lock(mutex_);
        enabled_ = on;
    }
    int discards() const {
        std::lock_guard lock(mutex_);
        return discards_;
    }
    QStringList audiences() const {
        std::lock_guard lock(mutex_);
        return audiences_;
    }

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    int generation_ = 1;
    int discards_ = 0;
    QStringList audiences_;
};

// A timer that fires only when the test says so.
class ManualTimer final : public OneShotTimer {
public:
    void start(std::chrono::microseconds delay, std::function<void()> task) override {
        std::lock_guard lock(mutex_);
        delay_ = delay;
        task_ = std::move(task);
        ++starts_;
    }
    void cancel() override {
        std::lock_guard lock(mutex_);
        // Clears delay and task together, so delay() is empty whenever pending() is false. The
        // count of starts stays, as it covers the timer's whole life.
        delay_.reset();
        task_ = nullptr;
    }
    void stop() override { cancel(); }
    bool pending() const {
        std::lock_guard lock(mutex_);
        return static_cast<bool>(task_);
    }
    std::optional<std::chrono::microseconds> delay() const {
        std::lock_guard lock(mutex_);
        return delay_;
    }
    int starts() const {
        std::lock_guard lock(mutex_);
        return starts_;
    }
    // Takes the task out under the lock but runs it after the lock is released, because the task
    // may call start() or cancel() on this same timer and the mutex is not recursive. A second
    // fire() without a new start() does nothing.
    void fire() {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            task = std::move(task_);
            task_ = nullptr;
            delay_.reset();
        }
        if (task) task();
    }

private:
    mutable std::mutex mutex_;
    std::optional<std::chrono::microseconds> delay_;
    std::function<void()> task_;
    int starts_ = 0;
};

// The whole client against a started fake service, with a hand-moved clock,
// a sleeper that only moves that clock, the middle of the jitter range, and a journal
// kept in memory.
class MetadataStack {
public:
    MetadataStack() : settings(dir.filePath(QStringLiteral("settings.json")), &clock), sleeper(clock) {
        // EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor. The service has to be up before its address goes into the settings below.
        EXPECT_TRUE(service.start());
        settings.setString(QString::fromLatin1(kMetadataServiceUrlKey), service.baseUrl());
        auto probe = std::make_unique<ManualTimer>();
        // The raw pointer is taken before ownership moves into the transport, so it is valid for
        // as long as the transport keeps the timer.
        timer = probe.get();
        transport = std::make_unique<MetadataTransport>(
            MetadataTransport::Collaborators{settings, http, clock, tokens, sleeper, [] { return 0.5; },
                                             [this](const ErrorReport& report) {
                                                 // Reports may come from another thread than the
                                                 // test's, hence the lock here and in journal(). The
                                                 // lambda holds this, so the stack must stay at one
                                                 // address; its mutexes already rule out copying.
                                                 std::lock_guard lock(journalMutex);
                                                 journalEntries.push_back(report);
                                             },
                                             std::move(probe), [this] { ++statusRefreshes; }});
        transport->setTimeLimits(
            HttpTimeLimits{std::chrono::seconds(2), std::chrono::seconds(2), std::chrono::seconds(5)});
        proxy = std::make_unique<VlxProxy>(*transport, seasonStore, clock);
    }

    std::vector<ErrorReport> journal() const {
        std::lock_guard lock(journalMutex);
        return journalEntries;
    }

    QTemporaryDir dir;
    // Declared before settings and sleeper, which are handed this clock while they are
    // constructed. The proxy, declared after the transport it refers to, is destroyed before it.
    ManualClock clock;
    SettingsStore settings;
    FakeMetadataService service;
    HttpClient http;
    RecordingSleeper sleeper;
    CountingTokens tokens;
    ManualTimer* timer = nullptr;
    std::atomic_int statusRefreshes{0};
    InMemorySeasonCacheStore seasonStore;
    std::unique_ptr<MetadataTransport> transport;
    std::unique_ptr<VlxProxy> proxy;

private:
    mutable std::mutex journalMutex;
    std::vector<ErrorReport> journalEntries;
};

// A port on 127.0.0.1 that nothing listens on.
inline QString closedLocalAddress() {
    FakeMetadataService probe;
    EXPECT_TRUE(probe.start());
    const QString url = probe.baseUrl();
    probe.stop();
    return url;
}

}  // namespace vlx::test
