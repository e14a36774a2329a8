/*
 * Lays a transparent widget over the anchor's whole window and places a panel on it next to the
 * anchor. Covering the window lets it catch presses outside the panel and keep Tab among its own
 * fields. place() is run again when the window, the content or the style changes. The owner ends
 * it with dismiss(), while Escape or an outside press also emits closed().
 */
#include "app/ui_kit/anchored_flyout.h"

#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kGap = 4;

// A widget with a focus proxy hands its focus on, so it is not counted as a stop of its own.
bool takesTab(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           widget->focusProxy() == nullptr;
}

}  // namespace

AnchoredFlyout::AnchoredFlyout(QWidget* anchor, AnchoredFlyoutOptions options)
    : QWidget(anchor->window()),
      options_(std::move(options)),
      anchor_(anchor),
      anchorAt_(options_.anchorAt),
      panel_(new PaintedPanel(this)) {
    setObjectName(options_.name);
    setFocusPolicy(Qt::StrongFocus);
    panel_->setObjectName(options_.panelName);
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(options_.margins);
    // The flyout is a child that fills the window but is in no layout, so it has to follow the
    // window's size itself.
    parentWidget()->installEventFilter(this);
    // A field that shows or hides changes the panel's height.
    panel_->installEventFilter(this);
    new RestyleHook(this, [this] { restyle(); });
    place();
    show();
    raise();
    setFocus(Qt::PopupFocusReason);
}

// Replaces the panel's content; the new one must not be null. The old one is hidden at once, so
// the layout stops counting it before it is deleted.
void AnchoredFlyout::setContent(QWidget* content) {
    if (content_ != nullptr) {
        // A field of the content being replaced may hold the keyboard: the
        // flyout takes it first, or nothing would hold it once that goes.
        if (holdsKeyboard()) setFocus(Qt::OtherFocusReason);
        content_->hide();
        content_->deleteLater();
    }
    content_ = content;
    panel_->layout()->addWidget(content_);
    content_->show();
    place();
    // The first field gets the keyboard only if the flyout itself holds it, so focus elsewhere is
    // not taken away.
    if (options_.focusFirstField && hasFocus()) {
        if (QWidget* first = nextField(this, true)) first->setFocus(Qt::PopupFocusReason);
    }
}

bool AnchoredFlyout::holdsKeyboard() const {
    const QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && (focused == this || isAncestorOf(focused));
}

// The panel moves to the new anchor at the next place(), not at once.
void AnchoredFlyout::setAnchor(QWidget* anchor) {
    anchor_ = anchor;
}

void AnchoredFlyout::place() {
    setGeometry(parentWidget()->rect());
    if (anchor_ != nullptr && anchor_->isVisible()) {
        // Remembered so that the panel keeps its position if the anchor is later hidden or gone.
        anchorAt_ = QRect(anchor_->mapTo(parentWidget(), QPoint(0, 0)), anchor_->size());
    }
    const QSize hint = panel_->sizeHint().expandedTo(panel_->minimumSize()).boundedTo(panel_->maximumSize());
    const QSize size(std::min(std::max(hint.width(), options_.minimumWidth), width()), hint.height());
    // QRect::right() is left + width - 1, hence the + 1. An anchor from x 100, 80 wide, ends at
    // 180; a panel 200 wide starts at -20 and is moved to 0 below.
    QPoint at(options_.edge == FlyoutEdge::Left ? anchorAt_.left() : anchorAt_.right() + 1 - size.width(),
              anchorAt_.bottom() + 1 + kGap);
    // Too little room below: the panel opens above the anchor.
    if (at.y() + size.height() > height() && anchorAt_.top() - kGap - size.height() >= 0)
        at.setY(anchorAt_.top() - kGap - size.height());
    // The inner max keeps the upper limit from falling below 0 when the panel is larger than the
    // window, which std::clamp does not allow.
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, height() - size.height())));
    panel_->setGeometry(QRect(at, size));
}

// Closes without emitting closed(), for an owner that already knows.
void AnchoredFlyout::dismiss() {
    parentWidget()->removeEventFilter(this);
    // Hidden with the keyboard inside, nothing would hold it.
    if (holdsKeyboard()) {
        if (anchor_ != nullptr && anchor_->isVisible()) {
            anchor_->setFocus(Qt::PopupFocusReason);
        } else {
            parentWidget()->setFocus(Qt::PopupFocusReason);
        }
    }
    hide();
    // The content may be the sender of the change that closes it.
    deleteLater();
}

// Deletion is only scheduled by dismiss(), so the flyout still exists while the handlers of
// closed() run.
void AnchoredFlyout::closeByUser() {
    dismiss();
    Q_EMIT closed();
    if (anchor_ != nullptr) anchor_->setFocus(Qt::PopupFocusReason);
}

void AnchoredFlyout::restyle() {
    const AppPalette palette = paletteOf(this);
    panel_->setFill(palette.surfaceColor());
    panel_->setBorder(options_.strongBorder ? palette.strongBorderColor() : palette.borderColor(), 1);
    panel_->setRadius(8);
    place();
}

bool AnchoredFlyout::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched == panel_ && event->type() == QEvent::LayoutRequest)) {
        place();
    }
    // Events are only observed here, so the window and the panel still handle them as usual.
    return QWidget::eventFilter(watched, event);
}

void AnchoredFlyout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closeByUser();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AnchoredFlyout::mousePressEvent(QMouseEvent* event) {
    // Presses inside the panel stay there; any other closes the flyout.
    event->accept();
    if (panel_->geometry().contains(event->position().toPoint())) return;
    closeByUser();
}

void AnchoredFlyout::paintEvent(QPaintEvent*) {
    if (!options_.dimsWindow) return;
    QPainter painter(this);
    // 255 * 0.05 is 12.75, rounded to an alpha of 13.
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.05)));
}

// Walks Qt's focus chain, a ring through the whole window, and skips whatever is outside the
// flyout. Coming back to the start means there is no other field, and the result is null.
QWidget* AnchoredFlyout::nextField(QWidget* from, bool next) const {
    QWidget* candidate = from;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    } while (candidate != from && !(candidate != this && isAncestorOf(candidate) && takesTab(candidate)));
    return candidate == from ? nullptr : candidate;
}

bool AnchoredFlyout::focusNextPrevChild(bool next) {
    // Tab goes round the flyout's own fields, never to the window beneath it.
    QWidget* from = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    if (QWidget* field = nextField(from, next)) field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Also true when no field was found; false would let Qt look for a field outside the flyout.
    return true;
}

}  // namespace vlx
