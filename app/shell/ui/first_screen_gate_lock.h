#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vlx {

// What the app lock does to the window around the lock screen while it is
// engaged: the window's notices are held until the unlock (an "Undo" offer
// must not be usable over the lock screen), drops and application-wide
// shortcuts are refused, and the dialogs and menus open when it engaged are
// rejected, as is a dialog that the covered screen's work opens while locked.
// The covered screen stays alive (hidden and disabled by the gate): a
// dialog's exec() running inside it returns normally once rejected.
class LockCover : public QObject {
    Q_OBJECT
public:
    // The notices of the gate's window are held.
    explicit LockCover(QWidget* gate);
    ~LockCover() override;

    // Covers the window; everything inside `lockScreen` stays usable.
    // `covered` is the screen underneath, if any.
    void engage(QWidget* lockScreen, QWidget* covered);
    // Closes what was open over a running application: once after the next
    // frame and once after the one that follows, which also closes a dialog
    // that opened in between.
    void closeOpenWindowsSoon();
    void release();
    bool engaged() const { return engaged_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToLockScreen(const QObject* object) const;
    static bool isWithin(const QObject* object, const QObject* ancestor);
    // Rejects visible top-level dialogs and closes menus, topmost first.
    void rejectOpenWindows();

    QWidget* gate_;
    QPointer<QWidget> lockScreen_;
    QPointer<QWidget> covered_;
    bool engaged_ = false;
};

}  // namespace vlx
