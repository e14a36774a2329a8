#include "tests/support/fixtures.h"

#include "app/core/log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    return waitPastTimersDueWithin(std::chrono::milliseconds::zero(), limit);
}

bool waitPastTimersDueWithin(std::chrono::milliseconds delay, std::chrono::milliseconds limit) {
    QObject context;
    bool fired = false;
    // A coarse timer (a QTimer's default) may fall due up to 5% after its
    // interval, so this one waits a tenth more on a precise timer of its own.
    const std::chrono::milliseconds past =
        delay.count() == 0 ? delay : delay + delay / 10 + std::chrono::milliseconds(1);
    QTimer::singleShot(past, Qt::PreciseTimer, &context, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; }, static_cast<int>((past + limit).count()));
}

bool waitForSharedPoolWork(std::chrono::milliseconds limit) {
    return QThreadPool::globalInstance()->waitForDone(static_cast<int>(limit.count())) && flushDeferredWork(limit);
}

LogCapture::LogCapture()
    : registration_([this](const log::Line& line) {
          std::lock_guard lock(mutex_);
          lines_ << line.text;
      }) {}

LogCapture::~LogCapture() = default;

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

namespace {

bool liesInATemporaryPlace(const QString& folder) {
    for (const QString& temporary :
         {QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm"), QDir::tempPath()}) {
        const QString canonical = QFileInfo(temporary).canonicalFilePath();
        const QString form = canonical.isEmpty() ? QDir::cleanPath(temporary) : canonical;
        if (folder == form || folder.startsWith(form + QLatin1Char('/'))) return true;
    }
    for (const QString& segment : folder.split(QLatin1Char('/'))) {
        const QString name = segment.toLower();
        if (name == QLatin1String("tmp") || name == QLatin1String("temp")) return true;
    }
    return false;
}

}  // namespace

HomeFolder::HomeFolder() {
    QStringList refusals;
    for (const QString& base : {QDir::homePath(), qEnvironmentVariable("XDG_RUNTIME_DIR")}) {
        if (base.isEmpty()) continue;
        // Canonical, so a home folder reached through a link into /tmp counts as /tmp.
        const QString canonical = QFileInfo(base).canonicalFilePath();
        if (canonical.isEmpty()) {
            refusals << base + QStringLiteral(" does not exist");
            continue;
        }
        if (liesInATemporaryPlace(canonical)) {
            refusals << base + QStringLiteral(" is a temporary folder");
            continue;
        }
        QByteArray name = QFile::encodeName(QDir(canonical).filePath(QStringLiteral(".vlx-test-XXXXXX")));
        if (::mkdtemp(name.data()) == nullptr) {
            refusals << base + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        path_ = QFile::decodeName(name);
        return;
    }
    error_ =
        QStringLiteral("no folder outside the temporary ones to work in (%1)").arg(refusals.join(QStringLiteral("; ")));
}

HomeFolder::~HomeFolder() {
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
}

QString HomeFolder::filePath(const QString& name) const {
    return QDir(path_).filePath(name);
}

QString HomeFolder::copyProgram(const QString& program) const {
    const QString copy = filePath(QFileInfo(program).fileName());
    if (!isValid() || !QFile::copy(program, copy)) return {};
    if (!QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return {};
    }
    return copy;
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
