#include "app/ui_kit/feature_cards.h"

#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vlx {

FeatureLine::FeatureLine(const QIcon& icon, const QString& text, QWidget* parent)
    : QWidget(parent), iconSource_(icon), icon_(new QLabel), text_(plainLabel(text)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    text_->setWordWrap(true);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(text_, 1, Qt::AlignTop);
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        icon_->setPixmap(tintedPixmap(iconSource_, palette.accentColor(), 14, devicePixelRatioF()));
        text_->setFont(fontOfSize(12));
        setTextColour(text_, palette.textSecondaryColor());
    });
}

ChoiceCard::ChoiceCard(const QString& title, const QString& subtitle, const QIcon& icon, bool selected,
                       std::function<void()> onPressed, QWidget* parent)
    : PaintedPanel(parent),
      iconSource_(icon),
      selected_(selected),
      onPressed_(std::move(onPressed)),
      icon_(new QLabel),
      title_(plainLabel(title)),
      subtitle_(plainLabel(subtitle)),
      check_(new QLabel),
      fade_(new QVariantAnimation(this)) {
    setRadius(8);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(16);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addWidget(check_, 0, Qt::AlignVCenter);
    check_->setVisible(selected);
    fade_->setDuration(150);
    connect(fade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFill(value.value<QColor>()); });
    new RestyleHook(this, [this] { restyle(); });
}

void ChoiceCard::restyle() {
    const AppPalette palette = paletteOf(this);
    target_ = selected_  ? withOpacity(palette.accentColor(), 0.15)
              : hovered_ ? palette.subtleSurfaceColor()
                         : palette.surfaceColor();
    if (fill() == QColor(Qt::transparent) || !isVisible()) {
        setFill(target_);
    } else {
        fade_->stop();
        fade_->setStartValue(fill());
        fade_->setEndValue(target_);
        fade_->start();
    }
    setBorder(selected_ ? palette.accentColor() : palette.borderColor(), selected_ ? 2.0 : 1.0);
    icon_->setPixmap(tintedPixmap(iconSource_, selected_ ? palette.accentColor() : palette.textSecondaryColor(), 32,
                                  devicePixelRatioF()));
    title_->setFont(fontOfSize(16, QFont::Bold));
    setTextColour(title_, palette.textPrimaryColor());
    subtitle_->setFont(fontOfSize(12));
    setTextColour(subtitle_, palette.textSecondaryColor());
    check_->setPixmap(glyphPixmap(Glyph::Check, palette.accentColor(), 20, devicePixelRatioF()));
}

void ChoiceCard::enterEvent(QEnterEvent* event) {
    PaintedPanel::enterEvent(event);
    hovered_ = true;
    restyle();
}

void ChoiceCard::leaveEvent(QEvent* event) {
    PaintedPanel::leaveEvent(event);
    hovered_ = false;
    restyle();
}

void ChoiceCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPressed_) onPressed_();
}

bool isCautionMatchBadge(MatchAttention attention) {
    return attention != MatchAttention::needsMatch;
}

QString matchBadgeTooltip(MatchAttention attention, const std::optional<QString>& reason) {
    switch (attention) {
        case MatchAttention::checkMatch:
            return QStringLiteral("The file name and the match disagree. Open Fix match to sort it out.");
        case MatchAttention::needsVerification: {
            const QString why = reason && !reason->isEmpty() ? *reason : QStringLiteral("The match may be wrong.");
            return why + QStringLiteral(
                             " Open Fix match to confirm it or pick another; a match you confirm is never "
                             "questioned again.");
        }
        case MatchAttention::notAShow:
            return QStringLiteral(
                "This name looks like a folder label, not a series. Open Fix match to move the episodes "
                "or send them back to the Switching Yard.");
        case MatchAttention::needsMatch:
            break;
    }
    return QStringLiteral("Nothing matched this name; the rest of the folder did. Rename the file or fix the match.");
}

MatchBadge::MatchBadge(const QString& label, MatchAttention attention, const std::optional<QString>& reason,
                       std::function<void()> onTap, QWidget* parent)
    : QLabel(parent), attention_(attention), onTap_(std::move(onTap)) {
    setTextFormat(Qt::PlainText);
    setText(label);
    setToolTip(matchBadgeTooltip(attention, reason));
    setCursor(Qt::PointingHandCursor);
    new RestyleHook(this, [this] { restyle(); });
}

void MatchBadge::restyle() {
    const AppPalette palette = paletteOf(this);
    const ResponsiveScale scale = responsiveScaleOf(this);
    const bool dark = palette.isDark();
    const QColor colour =
        isCautionMatchBadge(attention_) ? QColor(dark ? 0xFCD34D : 0x92400E) : QColor(dark ? 0xFCA5A5 : 0x991B1B);
    setFont(fontOfSize(scale.scaleByBlend(9), QFont::DemiBold));
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border: 1px solid %3; border-radius: %4px;"
                                 " padding: 1px 6px; }")
                      .arg(cssColor(colour), cssColor(withOpacity(palette.subtleSurfaceColor(), 0.92)),
                           cssColor(withOpacity(colour, 0.7)))
                      .arg(px(scale.scaleByBlend(8))));
}

void MatchBadge::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onTap_) onTap_();
}

AppComboBox* makeFilterDropDown(const QString& label, const QStringList& options, const QString& anyOption,
                                const QString& current, std::function<void(const QString&)> onChanged,
                                QWidget* parent) {
    AppComboBox::Config config;
    config.value = current;
    for (const QString& option : options) {
        config.options.append(
            {option, option == anyOption ? QStringLiteral("Any ") + label : option, std::nullopt, true, {}});
    }
    config.onChanged = std::move(onChanged);
    config.width = VlxComboWidth::Header;
    auto* box = new AppComboBox(std::move(config), parent);
    box->setToolTip(QStringLiteral("Filter by ") + label);
    return box;
}

AnalysisTabButton::AnalysisTabButton(const QString& label, bool current, std::function<void()> onPressed,
                                     QWidget* parent)
    : QPushButton(label, parent), current_(current) {
    if (onPressed) connect(this, &QPushButton::clicked, this, [fn = std::move(onPressed)] { fn(); });
    new RestyleHook(this, [this] {
        setFont(fontOfSize(11));
        const QColor accent = paletteOf(this).accentColor();
        setStyleSheet(current_ ? QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                                " border-radius: 4px; padding: 4px 10px; }")
                                     .arg(cssColor(accent), cssColor(textColorOn(accent)))
                               : QString());
    });
}

QSizeF stackThumbnailSize(qsizetype items, double side) {
    const qsizetype cards = std::min<qsizetype>(items, 3);
    return {cards <= 1 ? side : (static_cast<double>(cards) - 1.0) * 0.22 * side + side, side};
}

void paintStackThumbnail(QPainter& painter, const QPointF& topLeft, const QList<QPixmap>& thumbnails, double side,
                         const AppPalette& palette, const ResponsiveScale& scale, qreal devicePixelRatio) {
    if (thumbnails.isEmpty()) return;
    const PaletteColors* custom = palette.customVariant();
    const bool dark = palette.isDark();
    const std::optional<QColor> customFill = custom ? custom->get(PaletteRole::SubtleSurface) : std::nullopt;
    const std::optional<QColor> customBorder = custom ? custom->get(PaletteRole::Border) : std::nullopt;
    const QColor fill = customFill ? *customFill : palette.accentTintedNeutral(QColor(dark ? 0x2B2B2F : 0xEDEDF0));
    const QColor border =
        customBorder ? *customBorder : palette.accentTintedBorder(QColor(dark ? 0x404043 : 0xD0D0D6), false);
    const double s = side;
    const double radius = std::clamp((scale.widthScale() * 0.7 + scale.heightScale() * 0.3) * 3.0, 1.8, 6.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (qsizetype n = std::min<qsizetype>(thumbnails.size(), 3) - 1; n >= 0; --n) {
        const double angle = n == 0 ? 0.0 : (n % 2 == 1 ? 0.07 : -0.05);
        painter.save();
        painter.translate(topLeft.x() + n * 0.22 * s + s / 2.0, topLeft.y() + s / 2.0);
        painter.rotate(angle * 180.0 / std::numbers::pi);
        const QRectF card(-s / 2.0, -s / 2.0, s, s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f));
        painter.drawRoundedRect(card.translated(0, 1), radius, radius);  // the shadow
        QPainterPath clip;
        clip.addRoundedRect(card, radius, radius);
        painter.setBrush(fill);
        painter.drawPath(clip);
        painter.setClipPath(clip);
        const QPixmap& thumbnail = thumbnails[n];
        if (!thumbnail.isNull()) {
            painter.drawPixmap(card, thumbnail, QRectF(thumbnail.rect()));
        } else {
            const QPixmap mark = glyphPixmap(Glyph::Info, palette.textMutedColor(), px(s / 2.0), devicePixelRatio);
            painter.drawPixmap(QPointF(-s / 4.0, -s / 4.0), mark);
        }
        painter.setClipping(false);
        painter.setPen(QPen(border, 1.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clip);
        painter.restore();
    }
    painter.restore();
}

CardSurface::CardSurface(QWidget* child, bool selected, QWidget* parent) : QWidget(parent), selected_(selected) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    if (child != nullptr) layout->addWidget(child);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 6);
    shadow->setBlurRadius(16);
    setGraphicsEffect(shadow);
    new RestyleHook(this, [this] { restyle(); });
}

void CardSurface::setSelected(bool selected) {
    selected_ = selected;
    restyle();
}

void CardSurface::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    restyle();
}

void CardSurface::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    restyle();
}

void CardSurface::restyle() {
    auto* shadow = static_cast<QGraphicsDropShadowEffect*>(graphicsEffect());
    shadow->setEnabled(isRaised());
    shadow->setColor(paletteOf(this).shadowColor());
    update();
}

void CardSurface::paintEvent(QPaintEvent*) {
    const AppPalette palette = paletteOf(this);
    const QColor base = isRaised() ? palette.hoverSurfaceColor() : palette.surfaceColor();
    QLinearGradient gradient(0.0, 0.0, 0.0, 1.0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0.0, shiftLightness(base, palette.isDark() ? 0.03 : 0.02));
    gradient.setColorAt(1.0, base);
    const qreal borderWidth = isRaised() ? 2.0 : 1.0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(isRaised() ? palette.accentColor() : palette.accentBorderColor(), borderWidth));
    painter.setBrush(gradient);
    const qreal inset = borderWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 8, 8);
}

}  // namespace vlx
