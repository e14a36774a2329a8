#include "tests/support/fixtures.h"

#include "app/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

namespace vlx::test {

ManualClock::ManualClock(QDateTime start) : wall_(std::move(start)), steady_(std::chrono::steady_clock::time_point{}) {}

QDateTime ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

std::chrono::steady_clock::time_point ManualClock::steadyNow() const {
    std::lock_guard lock(mutex_);
    return steady_;
}

std::chrono::milliseconds ManualClock::sinceBoot() const {
    std::lock_guard lock(mutex_);
    return boot_;
}

void ManualClock::advance(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    wall_ = wall_.addMSecs(by.count());
    steady_ += by;
    boot_ += by;
}

void ManualClock::suspend(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    wall_ = wall_.addMSecs(by.count());
    boot_ += by;
}

BackgroundThreads::~BackgroundThreads() {
    close();
}

void BackgroundThreads::close() {
    requestStop();
    pool_.waitForDone();
}

BackgroundThreads::Runner BackgroundThreads::runner() {
    return [this](std::function<void(std::stop_token)> work) {
        pool_.start([work = std::move(work), stop = stop_.get_token()] { work(stop); });
    };
}

bool BackgroundThreads::waitForDone(std::chrono::milliseconds limit) {
    return pool_.waitForDone(static_cast<int>(limit.count()));
}

bool flushDeferredWork(std::chrono::milliseconds limit) {
    QObject context;
    bool fired = false;
    QTimer::singleShot(0, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, static_cast<int>(limit.count()));
}

LogCapture::LogCapture() {
    id_ = log::addObserver([this](QtMsgType, const QString& line) {
        std::lock_guard lock(mutex_);
        lines_ << line;
    });
}

LogCapture::~LogCapture() {
    log::removeObserver(id_);
}

QStringList LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const QString& fragment) const {
    std::lock_guard lock(mutex_);
    for (const QString& line : lines_) {
        if (line.contains(fragment)) return true;
    }
    return false;
}

QString writeFile(const QString& root, const QString& relativePath, const QByteArray& content) {
    const QString path = QDir(root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write test file");
    file.write(content);
    return QFileInfo(path).absoluteFilePath();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QString helperProgram() {
    const QString dir = qEnvironmentVariable("VLX_TEST_HELPERS");
    return QDir(dir.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../support") : dir)
        .filePath(QStringLiteral("vlx_test_helper"));
}

}  // namespace vlx::test
