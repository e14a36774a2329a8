#pragma once

#include "app/core/clock.h"
#include "app/core/log.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThreadPool>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <stop_token>

namespace vlx::test {

// A text from a UTF-8 literal, for names with accents or other scripts.
inline QString str(const char* text) {
    return QString::fromUtf8(text);
}

// The file paths of library rows, in order.
QStringList pathsOf(const auto& rows) {
    QStringList paths;
    for (const auto& row : rows) paths << row.filePath;
    return paths;
}

// Texts from UTF-8 literals, in order.
inline QStringList texts(std::initializer_list<const char*> items) {
    QStringList list;
    for (const char* item : items) list << QString::fromUtf8(item);
    return list;
}

// A clock that moves only when the test says so.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)));
    QDateTime now() const override;
    std::chrono::steady_clock::time_point steadyNow() const override;
    std::chrono::milliseconds sinceBoot() const override;
    void advance(std::chrono::milliseconds by);
    // The machine sleeps: wall time and time since boot move, the monotonic
    // clock stands still.
    void suspend(std::chrono::milliseconds by);

private:
    mutable std::mutex mutex_;
    QDateTime wall_;
    std::chrono::steady_clock::time_point steady_;
    std::chrono::milliseconds boot_{0};
};

// Collects the log lines written while it exists.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    QStringList lines() const;
    bool contains(const QString& fragment) const;

private:
    mutable std::mutex mutex_;
    QStringList lines_;
    log::ObserverRegistration registration_;  // last: it goes first
};

// The provider graph's background threads as a test has them: a pool of the
// test's own, whose work gets a token that fires when the application
// closes. Going, it closes and waits for the work under way.
class BackgroundThreads {
public:
    using Runner = std::function<void(std::function<void(std::stop_token stop)> work)>;

    BackgroundThreads() = default;
    ~BackgroundThreads();
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    // Hands work to the pool, as `runInBackground` does.
    Runner runner();
    // The application closes: the work's stop tokens fire.
    void requestStop() { stop_.request_stop(); }
    // Closes and waits for the work under way, as the provider graph does when it goes.
    void close();
    // False when the work under way did not end in time.
    bool waitForDone(std::chrono::milliseconds limit = std::chrono::seconds(20));
    QThreadPool& pool() { return pool_; }

private:
    QThreadPool pool_;
    std::stop_source stop_;
};

// A fresh folder of the test's own (0700) in a place where a user's own files
// lie: under the home folder (or else the session's runtime folder), outside
// the system's temporary folders and with no folder on its way named "tmp" or
// "temp". The program runs no helper program from a temporary folder and its
// integrity passes leave folders so named alone, so tests of those rules can
// use neither a QTemporaryDir nor the build tree, which may itself have been
// made in one. Removed with all it holds when it goes.
class HomeFolder {
public:
    HomeFolder();
    ~HomeFolder();
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    // Why no folder could be made, for the failure message.
    QString error() const { return error_; }
    QString path() const { return path_; }
    QString filePath(const QString& name) const;
    // A copy of the program in this folder that only its owner may run or
    // change; empty when it could not be copied.
    QString copyProgram(const QString& program) const;

private:
    QString path_;
    QString error_;
};

// Writes a file (and its folders) under a root; yields its absolute path.
QString writeFile(const QString& root, const QString& relativePath, const QByteArray& content = {});
QByteArray readFile(const QString& path);

// Lets the work that the code under test put off to a later turn of the event
// loop (zero-length single shots, queued calls) run before a test checks that
// something did not happen: a zero-length single shot started now fires only
// after everything deferred before it. False when it did not fire in time.
bool flushDeferredWork(std::chrono::milliseconds limit = std::chrono::seconds(5));

// The same for work put off by a timer of up to `delay`: timers on this
// thread fire in the order they fall due, so one started now for `delay`
// fires only after every timer due sooner. False when it did not fire in time.
bool waitPastTimersDueWithin(std::chrono::milliseconds delay,
                             std::chrono::milliseconds limit = std::chrono::seconds(5));

// The same for work run on the shared thread pool (QtConcurrent::run without
// a pool of its own): that work ends, then what it handed back to this thread
// is taken. False when the pool was still busy at the limit.
bool waitForSharedPoolWork(std::chrono::milliseconds limit = std::chrono::seconds(5));

// The folder that holds the helper programs built for tests.
QString helperProgram();

}  // namespace vlx::test
