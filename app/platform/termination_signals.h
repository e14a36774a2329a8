#pragma once

#include <QObject>
#include <QString>

#include "app/base/result.h"

#include <memory>

class QSocketNotifier;

namespace vlx::platform {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that
// installed it, so that the program can close in order instead of ending at
// once. The handler itself only writes the signal's number into a pipe (all
// it may safely do); a socket notifier reads it on the event loop. One
// instance per process; destroying it restores the default handling.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    static Result<std::unique_ptr<TerminationSignals>> install();
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    explicit TerminationSignals(int readEnd);
    void readPending();

    int readEnd_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vlx::platform
