/*
 * Folds a block of content away under a header that reacts to the left mouse button. Clicks reach
 * the section through an event filter on the header and end in setExpanded, which flips the
 * content's visibility. Both setExpanded and setTitle store their state first and then call
 * restyle, which works out the chevron, colours and font from `expanded_` and `highlighted_`.
 */
#include "app/naming/ui/rule_editors/rule_section.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace vlx {

RuleSection::RuleSection(const QString& name, const QIcon& icon, bool expanded, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      expanded_(expanded),
      header_(new QWidget(this)),
      chevron_(new QLabel(header_)),
      iconLabel_(new QLabel(header_)),
      titleLabel_(new ElidedLabel({}, 1, header_)),
      content_(new QWidget(this)) {
    header_->setObjectName(name + QStringLiteral("-header"));
    header_->setCursor(Qt::PointingHandCursor);
    // The header is a plain QWidget with no clicked signal, so its mouse events are watched here.
    header_->installEventFilter(this);
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 6, 0, 6);
    headerRow->setSpacing(6);
    headerRow->addWidget(chevron_);
    headerRow->addWidget(iconLabel_);
    headerRow->addWidget(titleLabel_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(header_);
    // Set directly and not through setExpanded, as the header has no title or styling to refresh
    // yet.
    content_->setVisible(expanded_);
    column->addWidget(content_);
    new RestyleHook(this, [this] { restyle(); });
}

void RuleSection::setTitle(const QString& text, bool highlighted) {
    highlighted_ = highlighted;
    titleLabel_->setFullText(text);
    titleLabel_->setToolTip(text);
    restyle();
}

QString RuleSection::title() const {
    return titleLabel_->fullText();
}

void RuleSection::setExpanded(bool expanded) {
    expanded_ = expanded;
    // A layout gives hidden widgets no room, so a collapsed section shrinks to its header.
    content_->setVisible(expanded_);
    restyle();
}

bool RuleSection::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // The bounds test lets the user cancel by dragging away: on a header 200 wide, a release
        // at x = 210 toggles nothing.
        if (mouse->button() == Qt::LeftButton && header_->rect().contains(mouse->position().toPoint())) {
            setExpanded(!expanded_);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RuleSection::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor colour = highlighted_ ? palette.accentColor() : palette.textMutedColor();
    const qreal ratio = devicePixelRatioF();
    const QString chevron = expanded_ ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right");
    // The chevron stays muted even when the title and its icon take the accent colour.
    chevron_->setPixmap(tintedPixmap(appIcon(chevron), palette.textMutedColor(), 14, ratio));
    iconLabel_->setPixmap(tintedPixmap(icon_, colour, 14, ratio));
    titleLabel_->setFont(fontOfSize(12, highlighted_ ? QFont::DemiBold : QFont::Normal));
    setTextColour(titleLabel_, colour);
}

}  // namespace vlx
