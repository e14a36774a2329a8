#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <tuple>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vlx {

class LinkButton;
class LockScreenPinEntry;
class UnlockFlow;

// What the window shows instead of the application while the app lock is
// engaged: the PIN pad or the password box, the attempts left, the lockout
// countdown, the erase warning and the way out for a user who forgot the
// secret. The rules live in `UnlockFlow`; this screen draws its state and
// passes the user's input on. It emits `unlocked` once, after a right entry,
// and takes no input after that: each engaged lock gets a new screen.
class LockScreen : public QWidget {
    Q_OBJECT
public:
    // Takes `flow` over and starts it. `logo` (may be null) is shown on top.
    // `forgotSecret` runs the factory reset that is the only way back in for a
    // user who lost the secret; it gets this screen as its dialogs' parent.
    LockScreen(UnlockFlow* flow, QWidget* logo, std::function<void(QWidget*)> forgotSecret, QWidget* parent = nullptr);

Q_SIGNALS:
    void unlocked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPinPad();
    QWidget* buildPasswordBox();
    void render();
    void focusInput();

    UnlockFlow* flow_;
    QLabel* heading_;
    QWidget* pinPad_;
    QWidget* passwordBox_;
    LockScreenPinEntry* pinEntry_ = nullptr;
    QList<QPushButton*> keypad_;
    QLineEdit* password_ = nullptr;
    QToolButton* reveal_ = nullptr;
    QPushButton* unlock_ = nullptr;
    QLabel* hint_;
    QLabel* attempts_;
    QLabel* lockout_;
    QLabel* storeProblem_;
    QLabel* eraseWarning_;
    LinkButton* switchMode_;
    QPushButton* biometric_;
    LinkButton* forgot_;
    // What the keyboard was last given to: loaded, password mode, locked out.
    std::tuple<bool, bool, bool> focusedFor_{false, false, false};
    // The input last said to have the keyboard, so a second show says it once.
    QPointer<QWidget> announcedInput_;
};

}  // namespace vlx
