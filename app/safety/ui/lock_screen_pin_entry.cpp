#include "app/safety/ui/lock_screen_pin_entry.h"

#include "app/ui_kit/ui_scope.h"

#include <QKeyEvent>
#include <QPainter>

namespace vlx {
namespace {

constexpr int kDot = 14;
constexpr int kGap = 14;

}  // namespace

LockScreenPinEntry::LockScreenPinEntry(Keys keys, QWidget* parent) : QWidget(parent), keys_(std::move(keys)) {
    setObjectName(QStringLiteral("lockScreenPinEntry"));
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LockScreenPinEntry::setDots(int filled, int places, bool wrong, const QColor& errorColour) {
    filled_ = filled;
    places_ = places;
    wrong_ = wrong;
    errorColour_ = errorColour;
    setAccessibleName(QStringLiteral("PIN entry: %1 of %2 digits entered").arg(filled).arg(places));
    updateGeometry();
    update();
}

QSize LockScreenPinEntry::sizeHint() const {
    return {places_ * kDot + (places_ - 1) * kGap + 8, kDot + 16};
}

void LockScreenPinEntry::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool digit = key >= Qt::Key_0 && key <= Qt::Key_9;
    const bool remove = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const bool enter = enterSubmits_ && (key == Qt::Key_Return || key == Qt::Key_Enter);
    if (!digit && !remove && !enter) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->isAutoRepeat()) return;
    if (digit)
        keys_.digit(QChar(u'0' + (key - Qt::Key_0)));
    else if (remove)
        keys_.remove();
    else
        keys_.submit();
}

void LockScreenPinEntry::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int rowWidth = places_ * kDot + (places_ - 1) * kGap;
    int x = (width() - rowWidth) / 2;
    const int y = (height() - kDot) / 2;
    for (int i = 0; i < places_; ++i, x += kDot + kGap) {
        QColor colour = i < filled_ ? palette.accentColor() : palette.strongBorderColor();
        if (wrong_) colour = errorColour_;
        painter.setBrush(colour);
        painter.drawEllipse(QRect(x, y, kDot, kDot));
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.accentColor(), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
}

}  // namespace vlx
