#include "app/naming/ui/recipes/recipe_piece_popup.h"

#include "app/naming/ui/recipes/rename_piece_editor.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {

namespace {

constexpr int kGap = 4;
constexpr int kMinimumWidth = 300;

bool takesTab(const QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
           widget->focusProxy() == nullptr;
}

}  // namespace

RecipePieceSettingsPopup::RecipePieceSettingsPopup(const RecipePiece& piece,
                                                   std::function<void(const RecipePiece&)> onChanged, QWidget* parent)
    : QWidget(parent), piece_(piece), onChanged_(std::move(onChanged)) {
    setObjectName(QStringLiteral("recipe-piece-settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const auto edited = [this](const RecipePiece& next) { change(next); };
    column->addWidget(new RenamePieceEditor(piece_, edited, this));
}

void RecipePieceSettingsPopup::change(const RecipePiece& piece) {
    // The editor already shows the new settings and builds the next change
    // on them; only then does the screen hear of it.
    piece_ = piece;
    onChanged_(piece_);
}

RecipePieceFlyout::RecipePieceFlyout(const RecipePiece& piece, std::function<void(const RecipePiece&)> onChanged,
                                     QRect chip, std::function<QWidget*()> currentChip, QWidget* window)
    : QWidget(window), chip_(chip), currentChip_(std::move(currentChip)), panel_(new PaintedPanel(this)) {
    setObjectName(QStringLiteral("recipe-piece-popup"));
    setFocusPolicy(Qt::StrongFocus);
    panel_->setObjectName(QStringLiteral("recipe-piece-popup-panel"));
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(14, 12, 14, 12);
    content_ = new RecipePieceSettingsPopup(piece, std::move(onChanged), panel_);
    column->addWidget(content_);
    window->installEventFilter(this);
    // A field that shows or hides (the date's note) changes the panel's height.
    panel_->installEventFilter(this);
    new RestyleHook(this, [this] { restyle(); });
    place();
    show();
    raise();
    // Typing goes to the end of the first field at once.
    setFocus(Qt::PopupFocusReason);
    if (QWidget* first = nextField(this, true)) first->setFocus(Qt::PopupFocusReason);
}

void RecipePieceFlyout::dismiss() {
    parentWidget()->removeEventFilter(this);
    hide();
    // The editor may be the sender of the change that closes it.
    deleteLater();
}

void RecipePieceFlyout::place() {
    setGeometry(parentWidget()->rect());
    if (QWidget* chip = currentChip_ ? currentChip_() : nullptr; chip && chip->isVisible()) {
        chip_ = QRect(chip->mapTo(parentWidget(), QPoint(0, 0)), chip->size());
    }
    const QSize hint = panel_->sizeHint();
    const QSize size(std::min(std::max(hint.width(), kMinimumWidth), width()), hint.height());
    QPoint at(chip_.left(), chip_.bottom() + 1 + kGap);
    // Too little room below: the popup opens above the chip.
    if (at.y() + size.height() > height() && chip_.top() - kGap - size.height() >= 0)
        at.setY(chip_.top() - kGap - size.height());
    at.setX(std::clamp(at.x(), 0, std::max(0, width() - size.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, height() - size.height())));
    panel_->setGeometry(QRect(at, size));
}

void RecipePieceFlyout::restyle() {
    const AppPalette palette = paletteOf(this);
    panel_->setFill(palette.surfaceColor());
    panel_->setBorder(palette.strongBorderColor(), 1);
    panel_->setRadius(8);
    place();
}

bool RecipePieceFlyout::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == parentWidget() && event->type() == QEvent::Resize) ||
        (watched == panel_ && event->type() == QEvent::LayoutRequest)) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void RecipePieceFlyout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismiss();
        Q_EMIT closed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RecipePieceFlyout::mousePressEvent(QMouseEvent* event) {
    // Presses inside the panel stay there; any other closes the popup.
    event->accept();
    if (panel_->geometry().contains(event->position().toPoint())) return;
    dismiss();
    Q_EMIT closed();
}

QWidget* RecipePieceFlyout::nextField(QWidget* from, bool next) const {
    QWidget* candidate = from;
    do {
        candidate = next ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    } while (candidate != from && !(candidate != this && isAncestorOf(candidate) && takesTab(candidate)));
    return candidate == from ? nullptr : candidate;
}

bool RecipePieceFlyout::focusNextPrevChild(bool next) {
    // Tab goes round the popup's own fields, never to the window beneath it.
    QWidget* from = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
    if (QWidget* field = nextField(from, next)) field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

}  // namespace vlx
