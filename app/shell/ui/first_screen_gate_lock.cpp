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

void LockCover::engage(QWidget* lockScreen, QWidget* covered) {
    lockScreen_ = lockScreen;
    covered_ = covered;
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
    return isWithin(object, lockScreen_.data());
}

bool LockCover::isWithin(const QObject* object, const QObject* ancestor) {
    if (ancestor == nullptr) return false;
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == ancestor) return true;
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
        case QEvent::Show:
            // Work of the covered screen that asks while locked is refused.
            // Queued: an exec() showing its dialog has not started its loop yet.
            if (auto* dialog = qobject_cast<QDialog*>(watched);
                dialog && dialog->isWindow() && isWithin(dialog, covered_.data())) {
                qInfo().noquote()
                    << QStringLiteral("AppLock: refused \"%1\" under the lock screen").arg(dialog->windowTitle());
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            }
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vlx
