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

    // Draws `places` dots, the first `filled` in the accent colour, all in
    // the error colour while `wrong`.
    void setDots(int filled, int places, bool wrong, const QColor& errorColour);
    void setEnterSubmits(bool submits) { enterSubmits_ = submits; }

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Keys keys_;
    int filled_ = 0;
    int places_ = 4;
    bool wrong_ = false;
    bool enterSubmits_ = false;
    QColor errorColour_;
};

}  // namespace vlx
