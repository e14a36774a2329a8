#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vlx {

// What the app lock does to the window around the lock screen while it is
// engaged: the window's notices are held until the unlock (an "Undo" offer
// must not be usable over the lock screen), drops and application-wide
// shortcuts are refused, and the dialogs and menus open when it engaged are
// rejected. The screen under the lock screen stays alive (hidden and disabled
// by the gate): a dialog's exec() running inside it returns normally once
// rejected.
class LockCover : public QObject {
    Q_OBJECT
public:
    // The notices of the gate's window are held.
    explicit LockCover(QWidget* gate);
    ~LockCover() override;

    // Covers the window; everything inside `lockScreen` stays usable.
    void engage(QWidget* lockScreen);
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
    // Rejects visible top-level dialogs and closes menus, topmost first.
    void rejectOpenWindows();

    QWidget* gate_;
    QPointer<QWidget> lockScreen_;
    bool engaged_ = false;
};

}  // namespace vlx
