#pragma once

// What every stand-in server program does around its server: it takes the
// stop signals only where it waits for them, tells the test its address
// through a file, and serves until it is told to stop.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>

#include <pthread.h>

namespace vlx::test {

// Blocks SIGTERM and SIGINT. Called before the server's threads start, so
// they inherit the mask and only waitForStopSignal takes the signal.
inline sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

inline void waitForStopSignal(const sigset_t& signals) {
    int received = 0;
    sigwait(&signals, &received);
}

// The whole file is `text`; false when it could not be written.
inline bool writeWholeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}  // namespace vlx::test
