#pragma once

// Checks on real processes shared by the child-process and process-runner tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>

namespace vlx::test {

// True when the process no longer runs: gone, or a zombie nobody has reaped yet.
inline bool processGone(qint64 pid) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size()) return true;
    const char state = text.at(close + 2);
    return state == 'Z' || state == 'X';
}

inline bool waitUntilGone(qint64 pid, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!processGone(pid)) {
        if (std::chrono::steady_clock::now() > until) return false;
        QThread::msleep(20);
    }
    return true;
}

// Reads the pid a helper wrote to `path`, waiting for the file to appear.
inline std::optional<qint64> waitForPidFile(const QString& path,
                                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const qint64 pid = file.readAll().trimmed().toLongLong(&ok);
            if (ok && pid > 0) return pid;
        }
        QThread::msleep(20);
    }
    return std::nullopt;
}

}  // namespace vlx::test
