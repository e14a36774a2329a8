#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace vlx {

// The row of PIN dots of the lock screen, which is also where the keyboard
// goes in PIN mode: main-row and number-pad digits enter a digit, Backspace
// and Delete remove one. Those keys are taken even when they change nothing,
// a held key acts once, and every other key goes on to the window; Enter is
// taken only while the pad waits for it (a PIN of unknown length).
class LockScreenPinEntry : public QWidget {
    Q_OBJECT
public:
    struct Keys {
        std::function<void(QChar digit)> digit;
        std::function<void()> remove;
        std::function<void()> submit;
    };

    explicit LockScreenPinEntry(Keys keys, QWidget* parent = nullptr);

    // Draws one dot per digit typed, in the accent colour, on a row as wide
    // as the longest PIN: the row never tells how long the PIN is. While
    // `wrong`, the dots (at least as many as the shortest PIN has) are in the
    // error colour.
    void setDots(int filled, bool wrong, const QColor& errorColour);
    void setEnterSubmits(bool submits) { enterSubmits_ = submits; }
    // Acts on a key press as the row does when it has the keyboard; accepts
    // and returns true for the keys the row takes, else leaves it ignored.
    bool takeKey(QKeyEvent* event);

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Keys keys_;
    int filled_ = 0;
    bool wrong_ = false;
    bool enterSubmits_ = false;
    QColor errorColour_;
};

}  // namespace vlx
