#include "app/shell/ui/first_screen_gate_lock.h"

#include "app/ui_kit/notices.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace vlx {
namespace {

// How far a window sits above the main window: one opened from a dialog is
// above that dialog.
int depthOf(const QWidget* window) {
    int depth = 0;
    for (const QWidget* w = window; w != nullptr; w = w->parentWidget()) ++depth;
    return depth;
}

}  // namespace

LockCover::LockCover(QWidget* gate) : QObject(gate), gate_(gate) {}

LockCover::~LockCover() {
    if (engaged_) qApp->removeEventFilter(this);
}

void LockCover::engage(QWidget* lockScreen) {
    lockScreen_ = lockScreen;
    if (engaged_) return;
    engaged_ = true;
    qApp->installEventFilter(this);
    NoticeHost::of(gate_)->setHeld(true);
}

void LockCover::closeOpenWindowsSoon() {
    QTimer::singleShot(0, this, [this] {
        if (!engaged_ || !gate_->isVisible()) return;
        rejectOpenWindows();
        QTimer::singleShot(0, this, [this] {
            if (engaged_ && gate_->isVisible()) rejectOpenWindows();
        });
    });
}

void LockCover::release() {
    if (!engaged_) return;
    engaged_ = false;
    qApp->removeEventFilter(this);
    NoticeHost::of(gate_)->setHeld(false);
}

bool LockCover::belongsToLockScreen(const QObject* object) const {
    if (!lockScreen_) return false;
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == lockScreen_) return true;
    }
    return false;
}

void LockCover::rejectOpenWindows() {
    QList<QWidget*> open;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || belongsToLockScreen(window)) continue;
        if (qobject_cast<QDialog*>(window) || qobject_cast<QMenu*>(window)) open.append(window);
    }
    // Topmost first, so a dialog's own exec() unwinds before its opener's.
    std::stable_sort(open.begin(), open.end(),
                     [](const QWidget* a, const QWidget* b) { return depthOf(a) > depthOf(b); });
    for (const QPointer<QWidget>& window : QList<QPointer<QWidget>>(open.begin(), open.end())) {
        if (!window || !window->isVisible()) continue;
        qInfo().noquote() << QStringLiteral("AppLock: closed \"%1\" under the lock screen")
                                 .arg(window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle());
        if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
            dialog->reject();
        } else {
            window->close();
        }
    }
}

bool LockCover::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (belongsToLockScreen(watched)) break;
            event->ignore();
            return true;
        case QEvent::Shortcut:
            if (belongsToLockScreen(watched)) break;
            return true;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vlx
