/*
 * Shows the number of unread support replies as a badge on a push button. refresh() runs the
 * blocking count through calls_ and passes the result to setUnreadCount(), which updates the
 * badge, the tooltip and the accessible description together. The badge changes the wanted width,
 * so sizeHint() and setUnreadCount() have to stay in step.
 */
#include "app/safety/ui/support/support_button.h"

#include "app/safety/support/support_screen_rules.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/ui_scope.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>

namespace vlx::support {

SupportButton::SupportButton(BackgroundRunner runner, std::function<int(bool)> countUnread, QWidget* parent)
    : QPushButton(QStringLiteral("Support"), parent),
      countUnread_(std::move(countUnread)),
      calls_(this, std::move(runner)),
      badge_(new QLabel(this)) {
    setObjectName(QStringLiteral("support-button"));
    setFlat(true);
    setAutoDefault(true);
    setCursor(Qt::PointingHandCursor);
    badge_->setObjectName(QStringLiteral("support-badge"));
    badge_->setAlignment(Qt::AlignCenter);
    badge_->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 6, 0);
    row->addStretch(1);
    row->addWidget(badge_, 0, Qt::AlignVCenter);
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        setIcon(QIcon(tintedPixmap(appIcon(QStringLiteral("help")), palette.textSecondaryColor(), 16,
                                   devicePixelRatioF())));
    });
    // One red with white text reads on both themes.
    badge_->setStyleSheet(QStringLiteral("QLabel { background: #D32F2F; color: white; border-radius: 7px; "
                                         "padding: 0 4px; font-size: 10px; font-weight: 700; }"));
    setUnreadCount(0);
}

// The 6 matches the right margin of the badge's row. A label hint of 90 with a badge 16 wide gives
// 90 + 2 * (16 + 6) = 134. isVisibleTo() asks about the badge's own state, so the answer is right
// even before the button is on screen.
QSize SupportButton::sizeHint() const {
    const QSize label = QPushButton::sizeHint();
    // The label stays centred, so the badge's room is kept on both sides.
    return badge_->isVisibleTo(this) ? QSize(label.width() + 2 * (badge_->sizeHint().width() + 6), label.height())
                                     : label;
}

void SupportButton::refresh(bool fetch) {
    // The work gets its own copy of countUnread_ and does not touch the button.
    calls_.run<int>([count = countUnread_, fetch](std::stop_token) { return count(fetch); },
                    [this](int unread) { setUnreadCount(unread); });
}

void SupportButton::setUnreadCount(int unread) {
    // Compared before unread_ is overwritten, so an unchanged count is not logged again.
    if (unread != unread_) qInfo().noquote() << u"Support: " + QString::number(unread) + u" ticket(s) with a new reply";
    unread_ = unread;
    setToolTip(supportButtonTooltip(unread));
    setAccessibleDescription(toolTip());
    badge_->setText(supportBadgeText(unread));
    badge_->setVisible(unread > 0);
    // Tells the parent layout to ask for sizeHint() again.
    updateGeometry();
}

}  // namespace vlx::support
