/*
 * Draws one notice as a card and passes what the user does with it on to the notice centre. The
 * constructor builds the widgets once, and restyle() then sets every size, font and colour, so it
 * can run again at any time. The card keeps its own copy of the notice but only a reference to the
 * centre, which has to outlive it. Pointer and close-button events reach the centre by the
 * notice's id.
 */
#include "app/automation/ui/notice_card.h"

#include "app/automation/ui/notice_glyphs.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vlx {

NoticeCard::NoticeCard(const InAppNotice& notice, InAppNoticeCenter& centre, QWidget* parent)
    : QFrame(parent), notice_(notice), centre_(centre) {
    setObjectName(QStringLiteral("inAppNoticeCard"));
    setProperty("noticeId", notice.id);
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    icon_ = new QLabel(this);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = plainLabel(notice.title, this);
    title_->setObjectName(QStringLiteral("inAppNoticeTitle"));
    title_->setWordWrap(true);
    column->addWidget(title_);
    // Without a summary, summary_ stays null, and restyle() checks for that.
    if (notice.summary) {
        summary_ = new ElidedLabel(*notice.summary, 4, this);
        summary_->setObjectName(QStringLiteral("inAppNoticeSummary"));
        column->addWidget(summary_);
    }
    row->addLayout(column, 1);
    // The button only tells the centre; the card doesn't remove itself.
    close_ = dismissButton([this] { centre_.dismissNotice(notice_.id); }, this);
    close_->setObjectName(QStringLiteral("inAppNoticeDismiss"));
    row->addWidget(close_, 0, Qt::AlignTop);
    setAccessibleName(notice.summary ? notice.title + QStringLiteral(". ") + *notice.summary : notice.title);
    // The hook serves later changes; the direct call gives the card its first look, once the
    // widgets it touches exist.
    new RestyleHook(this, [this] { restyle(); });
    restyle();
}

void NoticeCard::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    borderColour_ = notice_.isError ? palette.dangerTextColor() : palette.borderColor();
    const QColor iconColour = notice_.isError ? palette.dangerTextColor() : palette.accentColor();
    // The card keeps its width in small windows; only the user's UI scale changes it.
    setFixedWidth(px(320 * scaleFactorOf(this)));
    // The selector names the card alone: a bare rule would be inherited by the labels inside and
    // give them borders too.
    setStyleSheet(QStringLiteral("#inAppNoticeCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(cssColor(palette.surfaceColor()), cssColor(borderColour_)));
    const int iconSize = px(scale.scaleByBlend(16));
    icon_->setPixmap(noticeGlyphPixmap(notice_.event, notice_.isError, iconColour, iconSize, devicePixelRatioF()));
    title_->setFont(fontOfSize(scale.scaleByBlend(13), QFont::DemiBold));
    setTextColour(title_, palette.textPrimaryColor());
    if (summary_) {
        summary_->setFont(fontOfSize(scale.scaleByBlend(12)));
        setTextColour(summary_, palette.textSecondaryColor());
    }
    const int pad = px(scale.scaledSpacing(12));
    // The left side gets the full padding, the others two thirds in whole pixels: 12 gives 12, 8,
    // 8, 8.
    layout()->setContentsMargins(pad, pad * 2 / 3, pad * 2 / 3, pad * 2 / 3);
    layout()->setSpacing(px(scale.scaledSpacing(10)));
}

void NoticeCard::enterEvent(QEnterEvent* event) {
    centre_.pauseAutoDismiss(notice_.id);
    QFrame::enterEvent(event);
}

void NoticeCard::leaveEvent(QEvent* event) {
    centre_.resumeAutoDismiss(notice_.id);
    QFrame::leaveEvent(event);
}

void NoticeCard::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // A card can be shown more than once, for example when its hidden column comes back. The flag
    // keeps a screen reader from hearing the same alert again.
    if (announced_) return;
    announced_ = true;
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace vlx
