#include "app/platform/keyring_qtkeychain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <optional>

namespace vlx::platform {

namespace {

using Deadline = std::chrono::steady_clock::time_point;

int msLeft(Deadline deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Asks the session bus for a list of bus names (running or activatable).
std::optional<QStringList> busNames(const QDBusConnection& bus, const QString& method, Deadline deadline) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), method);
    const QDBusMessage reply = bus.call(call, QDBus::Block, std::max(msLeft(deadline), 1));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply.arguments().constFirst().toStringList();
}

// Whether the session bus runs or can start a keyring service that QtKeychain
// talks to. Nothing when the bus itself did not answer in time.
std::optional<bool> keyringServiceKnown(Deadline deadline) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    static const QStringList kServices = {QStringLiteral("org.freedesktop.secrets"),
                                          QStringLiteral("org.kde.kwalletd6"), QStringLiteral("org.kde.kwalletd5"),
                                          QStringLiteral("org.kde.kwalletd")};
    for (const QString& method : {QStringLiteral("ListNames"), QStringLiteral("ListActivatableNames")}) {
        const auto names = busNames(bus, method, deadline);
        if (!names) return std::nullopt;
        for (const QString& service : kServices) {
            if (names->contains(service)) return true;
        }
    }
    return false;
}

KeyringStatus statusOf(QKeychain::Error error) {
    switch (error) {
        case QKeychain::NoError:
            return KeyringStatus::Ok;
        case QKeychain::EntryNotFound:
            return KeyringStatus::NotFound;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
            return KeyringStatus::Unavailable;
        case QKeychain::AccessDeniedByUser:
        case QKeychain::AccessDenied:
        case QKeychain::CouldNotDeleteEntry:
        case QKeychain::OtherError:
            return KeyringStatus::Locked;
    }
    return KeyringStatus::Locked;
}

// Starts the job and waits for its answer until the deadline. The job deletes
// itself once it has finished, also when that happens after we stopped waiting.
template <typename JobType>
KeyringResult runJob(JobType* job, Deadline deadline) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    std::optional<KeyringResult> answer;
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&answer, &loop](QKeychain::Job* finished) {
        KeyringResult result;
        result.status = statusOf(finished->error());
        if (result.status == KeyringStatus::Ok) {
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) result.data = read->binaryData();
        } else {
            result.detail = finished->errorString();
        }
        answer = std::move(result);
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    job->start();
    timer.start(std::max(msLeft(deadline), 1));
    if (!answer) loop.exec();
    if (answer) return *answer;
    return KeyringResult{KeyringStatus::TimedOut, {}, QStringLiteral("no answer from the keyring in time")};
}

}  // namespace

QtKeychainKeyring::QtKeychainKeyring(QString serviceName, std::chrono::milliseconds timeLimit)
    : serviceName_(std::move(serviceName)), timeLimit_(timeLimit) {}

KeyringResult QtKeychainKeyring::readKey(const QString& name) {
    const Deadline deadline = std::chrono::steady_clock::now() + timeLimit_;
    const auto known = keyringServiceKnown(deadline);
    if (!known) return KeyringResult{KeyringStatus::TimedOut, {}, QStringLiteral("the session bus did not answer")};
    if (!*known) return KeyringResult{KeyringStatus::Unavailable, {}, QStringLiteral("no keyring service")};
    auto* job = new QKeychain::ReadPasswordJob(serviceName_);
    job->setKey(name);
    return runJob(job, deadline);
}

KeyringResult QtKeychainKeyring::writeKey(const QString& name, const QByteArray& data) {
    const Deadline deadline = std::chrono::steady_clock::now() + timeLimit_;
    const auto known = keyringServiceKnown(deadline);
    if (!known) return KeyringResult{KeyringStatus::TimedOut, {}, QStringLiteral("the session bus did not answer")};
    if (!*known) return KeyringResult{KeyringStatus::Unavailable, {}, QStringLiteral("no keyring service")};
    auto* job = new QKeychain::WritePasswordJob(serviceName_);
    job->setKey(name);
    job->setBinaryData(data);
    return runJob(job, deadline);
}

KeyringResult QtKeychainKeyring::deleteKey(const QString& name) {
    const Deadline deadline = std::chrono::steady_clock::now() + timeLimit_;
    const auto known = keyringServiceKnown(deadline);
    if (!known) return KeyringResult{KeyringStatus::TimedOut, {}, QStringLiteral("the session bus did not answer")};
    if (!*known) return KeyringResult{KeyringStatus::Unavailable, {}, QStringLiteral("no keyring service")};
    auto* job = new QKeychain::DeletePasswordJob(serviceName_);
    job->setKey(name);
    return runJob(job, deadline);
}

}  // namespace vlx::platform
