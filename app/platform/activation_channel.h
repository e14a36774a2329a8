#pragma once

#include <QObject>
#include <QString>

#include "app/base/result.h"

#include <chrono>
#include <memory>

class QSocketNotifier;

namespace vlx::platform {

// The local channel through which a second launch asks the running copy to
// bring its window forward. It is a Unix socket in the abstract namespace,
// named after the user and the application-data folder, so it leaves no file
// behind after a crash. Only the running copy (the holder of the folder lock)
// listens; connections from other users are refused.
class ActivationListener final : public QObject {
    Q_OBJECT
public:
    // Listens for `appDataFolder`; fails with the system's error text.
    static Result<std::unique_ptr<ActivationListener>> listen(const QString& appDataFolder);
    ~ActivationListener() override;
    ActivationListener(const ActivationListener&) = delete;
    ActivationListener& operator=(const ActivationListener&) = delete;

Q_SIGNALS:
    // A second launch asked for the window; it has been told so.
    void activationRequested();

private:
    explicit ActivationListener(int fd);
    void acceptWaiting();

    int fd_;
    QSocketNotifier* notifier_ = nullptr;
};

// Asks the running copy for `appDataFolder` to bring its window forward.
// True when it answered within `limit`; false when nobody listens or the
// answer did not come in time.
bool requestActivation(const QString& appDataFolder, std::chrono::milliseconds limit);

}  // namespace vlx::platform
