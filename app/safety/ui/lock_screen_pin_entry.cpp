/*
 * Paints the PIN row and turns key presses into calls on three callbacks. It stores the number of
 * digits but not the digits themselves: a key goes out through `takeKey`, and the new count comes
 * back through `setDots`, which repaints the row. `takeKey` also serves callers that pass on keys
 * received elsewhere.
 */
#include "app/safety/ui/lock_screen_pin_entry.h"

#include "app/safety/lock/pin_pad_length.h"
#include "app/ui_kit/ui_scope.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace vlx {
namespace {

constexpr int kDot = 14;
constexpr int kGap = 14;

}  // namespace

// The callbacks are called without a test for empty, so all three must be set.
LockScreenPinEntry::LockScreenPinEntry(Keys keys, QWidget* parent) : QWidget(parent), keys_(std::move(keys)) {
    setObjectName(QStringLiteral("lockScreenPinEntry"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LockScreenPinEntry::setDots(int filled, bool wrong, const QColor& errorColour) {
    filled_ = filled;
    wrong_ = wrong;
    errorColour_ = errorColour;
    setAccessibleName(QStringLiteral("PIN entry: %1 %2 entered")
                          .arg(filled)
                          .arg(filled == 1 ? QStringLiteral("digit") : QStringLiteral("digits")));
    update();
}

QSize LockScreenPinEntry::sizeHint() const {
    // For a longest PIN of 8 digits the width is 8 × 14 + 7 × 14 + 8 = 218. The height of 30 puts
    // the dots at 8 to 22 and leaves room for the line below them at 26 to 28.
    return {kLongestPin * kDot + (kLongestPin - 1) * kGap + 8, kDot + 16};
}

bool LockScreenPinEntry::takeKey(QKeyEvent* event) {
    const int key = event->key();
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    const bool remove = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const bool enter = enterSubmits_ && (key == Qt::Key_Return || key == Qt::Key_Enter);
    if (!digit && !remove && !enter) {
        event->ignore();
        return false;
    }
    event->accept();
    if (event->isAutoRepeat()) return true;
    // The digit comes from the key code: Key_5 minus Key_0 is 5, which gives the character '5'.
    if (digit)
        keys_.digit(QChar(u'0' + (key - Qt::Key_0)));
    else if (remove)
        keys_.remove();
    else
        keys_.submit();
    return true;
}

void LockScreenPinEntry::keyPressEvent(QKeyEvent* event) {
    // A key that is not taken is left ignored, so Qt passes it on to the parent widget.
    takeKey(event);
}

void LockScreenPinEntry::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // After a wrong entry the count may already be back at 0; the minimum keeps some dots on
    // screen to carry the error colour.
    const int dots = wrong_ ? std::max(filled_, kShortestPin) : filled_;
    // There is one gap fewer than dots: 4 dots take 4 × 14 + 3 × 14 = 98. Without the lower bound,
    // an empty row would get a negative width.
    const int rowWidth = dots * kDot + std::max(dots - 1, 0) * kGap;
    int x = (width() - rowWidth) / 2;
    const int y = (height() - kDot) / 2;
    // The line under the row shows where the digits go before one is typed.
    const int lineWidth = kLongestPin * kDot + (kLongestPin - 1) * kGap;
    painter.setBrush(palette.strongBorderColor());
    painter.drawRoundedRect(QRectF((width() - lineWidth) / 2.0, y + kDot + 4, lineWidth, 2), 1, 1);
    painter.setBrush(wrong_ ? errorColour_ : palette.accentColor());
    for (int i = 0; i < dots; ++i, x += kDot + kGap) painter.drawEllipse(QRect(x, y, kDot, kDot));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.accentColor(), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

}  // namespace vlx
