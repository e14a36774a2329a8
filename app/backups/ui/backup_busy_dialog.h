#pragma once

#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <functional>

class QObject;
class QWidget;

namespace vlx {

// How long a busy dialog whose work has ended waits for itself to appear
// before it is closed regardless.
inline constexpr std::chrono::milliseconds kBusyDialogAppearanceLimit{2000};

// Starts the wait of `limit` and calls `passed` when it is over, on the
// thread and in the lifetime of `context`. Tests hand in their own clock.
using BusyDialogTimer =
    std::function<void(QObject* context, std::chrono::milliseconds limit, std::function<void()> passed)>;

// The event loop's own timer.
[[nodiscard]] BusyDialogTimer systemBusyDialogTimer();

// Shows a modal dialog without buttons (a ring and `message`) over `context`
// until `running` has finished, then closes it. The user cannot dismiss it:
// the work it stands for cannot be abandoned half-way. Work that ends before
// the window system has put the dialog on screen closes it once it is there,
// or once kBusyDialogAppearanceLimit has passed when it never comes.
void waitShowingBusy(QWidget* context, const QString& message, const QFuture<void>& running,
                     const BusyDialogTimer& timer = systemBusyDialogTimer());

// Runs `task` on a one-off worker at once and gives its result once it ends,
// the busy dialog shown meanwhile.
template <class T>
T runWithBusyDialog(QWidget* context, const QString& message, std::function<T()> task) {
    QFuture<T> running = QtConcurrent::run(std::move(task));
    waitShowingBusy(context, message, QFuture<void>(running));
    return running.takeResult();
}

}  // namespace vlx
