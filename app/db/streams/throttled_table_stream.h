#pragma once

#include "app/db/db_error.h"
#include "app/db/streams/stream_timer.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace vlx {

class BackgroundWorkGate;
class Clock;
class DatabaseChangeFeed;

struct TableStreamOptions {
    // The tables whose changes call for a new load, and where their notices come from.
    QStringList tables;
    DatabaseChangeFeed* changes = nullptr;
    // The least time between the starts of two loads: the fast interval while
    // nothing else works, the slow one while a background job holds a run
    // slot of the gate or a library scan runs.
    std::chrono::milliseconds fastInterval{400};
    std::chrono::milliseconds slowInterval{4000};
    // Left empty: the system clock, the process's gate, no scan, a QTimer.
    const Clock* clock = nullptr;
    const BackgroundWorkGate* gate = nullptr;
    std::function<bool()> scanRunning;
    // Subscribes `receiver` to the scan state's changes (`changed` runs on
    // its thread); left empty, the stream hears of no scan ending.
    std::function<QMetaObject::Connection(QObject* receiver, std::function<void()> changed)> scanStateChanges;
    std::unique_ptr<StreamTimer> timer;
};

// Turns the change notices of some tables into freshly loaded values, at most
// one load per interval: the first load starts at once, a burst of notices
// gives one load no sooner than the interval after the previous load started,
// and a notice during a load gives exactly one more load after it. At most
// one load runs and one timer waits at a time. Lives on the thread that
// creates it (the UI thread); the load itself may run elsewhere.
class TableStreamThrottle : public QObject {
    Q_OBJECT

public:
    ~TableStreamThrottle() override;

    // Ends the stream: no timer stays, no further value is delivered.
    void dispose();
    bool isDisposed() const { return disposed_; }
    bool isLoading() const { return loading_; }
    bool hasPendingLoad() const { return timer_->isPending(); }

protected:
    TableStreamThrottle(TableStreamOptions options, QObject* parent);
    // Subscribes to the notices and starts the first load.
    void begin();
    // Starts the load; the subclass calls loadFinished() when it completed.
    virtual void startLoad() = 0;
    void loadFinished();

private:
    void tablesChanged(const QStringList& tables);
    // When a scan ended while a load waits, the wait is measured again with
    // the fast interval.
    void scanStateChanged();
    void schedule();
    void load();
    std::chrono::milliseconds interval() const;

    TableStreamOptions options_;
    std::unique_ptr<StreamTimer> timer_;
    QMetaObject::Connection changesConnection_;
    QMetaObject::Connection scanConnection_;
    bool loading_ = false;
    bool dirty_ = false;
    bool disposed_ = false;
    bool scanWasRunning_ = false;
    std::chrono::steady_clock::time_point lastLoadStart_{};
};

// The throttled stream of one value type. Each finished load hands its value,
// or its failure, to the one `sink`; a failure leaves the stream working.
template <class T>
class ThrottledTableStream final : public TableStreamThrottle {
public:
    using Load = std::function<QFuture<DbResult<T>>()>;
    // The sink takes the loaded value over: a whole table is not copied again on the UI thread.
    using Sink = std::function<void(DbResult<T>)>;

    ThrottledTableStream(TableStreamOptions options, Load load, Sink sink, QObject* parent)
        : TableStreamThrottle(std::move(options), parent), load_(std::move(load)), sink_(std::move(sink)) {}

    using TableStreamThrottle::begin;

private:
    void startLoad() override {
        // The watcher also reports a load whose future was cancelled (the
        // database closed under it): every load ends, or the stream would
        // never load again.
        auto* watcher = new QFutureWatcher<DbResult<T>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            QFuture<DbResult<T>> future = watcher->future();
            watcher->deleteLater();
            if (!future.isCanceled()) {
                try {
                    deliver(future.takeResult());
                } catch (const std::exception& failure) {
                    deliver(dbFailure(
                        DbError::Kind::Failed,
                        QStringLiteral("Loading the list failed: %1").arg(QString::fromUtf8(failure.what()))));
                } catch (...) {
                    deliver(dbFailure(DbError::Kind::Failed, QStringLiteral("Loading the list failed.")));
                }
            }
            loadFinished();
        });
        watcher->setFuture(load_());
    }
    void deliver(DbResult<T> value) {
        if (!isDisposed()) sink_(std::move(value));
    }

    Load load_;
    Sink sink_;
};

// Creates a throttled stream owned by `owner` (disposed with it) and starts
// its first load.
template <class T>
ThrottledTableStream<T>* throttledTableStream(QObject* owner, TableStreamOptions options,
                                              typename ThrottledTableStream<T>::Load load,
                                              typename ThrottledTableStream<T>::Sink sink) {
    auto* stream = new ThrottledTableStream<T>(std::move(options), std::move(load), std::move(sink), owner);
    stream->begin();
    return stream;
}

}  // namespace vlx
