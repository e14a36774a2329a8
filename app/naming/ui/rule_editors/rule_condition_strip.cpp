/*
 * Paints the tinted band that puts a rule's condition into words and lets the user drop that
 * condition. setRule stores the rule, refreshes the text and decides whether the band shows; the
 * constructor and the clear button both go through it. Colours, fonts and pixmaps are set apart
 * from that, in restyle, which runs through the RestyleHook.
 */
#include "app/naming/ui/rule_editors/rule_condition_strip.h"

#include "app/naming/rules/rule_condition_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace vlx {

namespace {

constexpr qreal kCornerRadius = 8;
constexpr float kTintOpacity = 0.12F;

}  // namespace

RuleConditionStrip::RuleConditionStrip(const RenameRule& rule, QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), text_(new ElidedLabel({}, 1, this)), clear_(new QToolButton(this)) {
    // The clear button starts hidden and setRule never touches it, so what setClearOffered last
    // chose survives every edit of the rule.
    setObjectName(QStringLiteral("rule-condition-strip"));
    text_->setObjectName(QStringLiteral("rule-condition-strip-text"));
    clear_->setObjectName(QStringLiteral("rule-condition-clear"));
    clear_->setToolTip(QStringLiteral("Clear condition"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->hide();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    row->setSpacing(6);
    row->addWidget(icon_);
    row->addWidget(text_, 1);
    row->addWidget(clear_);
    connect(clear_, &QToolButton::clicked, this, [this] {
        // rule_ has to be replaced before the signal goes out, because the signal carries rule_
        // itself.
        setRule(withoutCondition(rule_));
        Q_EMIT ruleChanged(rule_);
    });
    setRule(rule);
    new RestyleHook(this, [this] { restyle(); });
}

void RuleConditionStrip::setRule(const RenameRule& rule) {
    rule_ = rule;
    const QString text = describeRuleCondition(rule_);
    text_->setFullText(text);
    text_->setToolTip(text);
    // A strip without a parent yet is shown with the card it is put in;
    // showing it now would open it as a window of its own.
    if (rule_.condition.isEmpty()) {
        hide();
    } else if (parentWidget()) {
        show();
    }
}

void RuleConditionStrip::setClearOffered(bool offered) {
    clear_->setVisible(offered);
}

void RuleConditionStrip::paintEvent(QPaintEvent*) {
    QColor tint = paletteOf(this).accentColor();
    tint.setAlphaF(kTintOpacity);
    // Rounded at the top only: the band sits flush on the card below it.
    QPainterPath band;
    // The shape is made one radius taller than the widget, so its lower corners fall outside the
    // clip. On a strip 24 high it ends at 32 and the lower curves begin at 24, just where the clip
    // cuts.
    band.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kCornerRadius), kCornerRadius, kCornerRadius);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    painter.fillPath(band, tint);
}

void RuleConditionStrip::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor accent = palette.accentColor();
    const qreal ratio = devicePixelRatioF();
    icon_->setPixmap(tintedPixmap(appIcon(QStringLiteral("filter")), accent, 12, ratio));
    text_->setFont(fontOfSize(11));
    setTextColour(text_, accent);
    clear_->setIcon(glyphIcon(Glyph::Close, palette.textMutedColor(), 12));
    // The tint is read in paintEvent and not held by a child widget, so a new palette needs this
    // repaint to reach the band.
    update();
}

}  // namespace vlx
