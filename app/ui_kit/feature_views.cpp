#include "app/ui_kit/feature_views.h"

#include "app/ui_kit/color_math.h"
#include "app/ui_kit/colour_dot.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/ui_scope.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

// "Consolas" where it exists, else the system's fixed-width font.
QFont monospaceFont(double pixelSize, int weight = QFont::Normal) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Consolas"), font.family()});
    font.setPixelSize(std::max(1, px(pixelSize)));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace

// The shadow of a lifted card, which also draws the card up to 1 higher.
class LiftShadow : public QGraphicsDropShadowEffect {
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;
    void setRise(qreal rise) {
        rise_ = rise;
        updateBoundingRect();
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override {
        return QGraphicsDropShadowEffect::boundingRectFor(rect).adjusted(0, -1, 0, 0);
    }
    void draw(QPainter* painter) override {
        painter->save();
        painter->translate(0, -rise_);
        QGraphicsDropShadowEffect::draw(painter);
        painter->restore();
    }

private:
    qreal rise_ = 0;
};

HoverLift::HoverLift(QWidget* card)
    : QObject(card), card_(card), shadow_(new LiftShadow(card)), animation_(new QVariantAnimation(this)) {
    shadow_->setOffset(0, 0);
    shadow_->setBlurRadius(0);
    shadow_->setColor(Qt::transparent);
    card_->setGraphicsEffect(shadow_);
    animation_->setDuration(150);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { applyLift(value.toDouble()); });
    card_->installEventFilter(this);
}

bool HoverLift::eventFilter(QObject* watched, QEvent* event) {
    if (watched == card_) {
        if (event->type() == QEvent::Enter) animateTo(1.0);
        if (event->type() == QEvent::Leave) animateTo(0.0);
    }
    return false;
}

void HoverLift::animateTo(double target) {
    target_ = target;
    animation_->stop();
    animation_->setStartValue(lift_);
    animation_->setEndValue(target);
    animation_->start();
}

void HoverLift::applyLift(double lift) {
    lift_ = lift;
    shadow_->setRise(lift);
    shadow_->setColor(QColor::fromRgbF(0.0f, 0.0f, 0.0f, static_cast<float>(0.15 * lift)));
    shadow_->setOffset(0, 2.0 * lift);
    shadow_->setBlurRadius(8.0 * lift);
}

MatchLogicText::MatchLogicText(const QString& log, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFont(monospaceFont(10));
    setText(log);
}

ConfidenceChip::ConfidenceChip(const QString& text, const QColor& background, const QColor& foreground, QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(monospaceFont(10, QFont::DemiBold));
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 3px; padding: 1px 5px; }")
                      .arg(cssColor(background), cssColor(foreground)));
}

RightClickHint::RightClickHint(const QString& noun, QWidget* parent)
    : QWidget(parent),
      icon_(new QLabel),
      text_(plainLabel(QStringLiteral("Right-click any ") + noun + QStringLiteral(" for more actions"))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(icon_);
    row->addWidget(text_, 1);
    new RestyleHook(this, [this] {
        const AppPalette palette = paletteOf(this);
        const ResponsiveScale scale = responsiveScaleOf(this);
        const double size = scale.scaleByBlend(11);
        icon_->setPixmap(glyphPixmap(Glyph::Info, palette.textMutedColor(), px(size), devicePixelRatioF()));
        text_->setFont(fontOfSize(size));
        setTextColour(text_, palette.textMutedColor());
        layout()->setSpacing(px(scale.scaledSpacing(4)));
    });
}

bool DateFilterDialog::isStartChip(const QString& chipTooltip) {
    return chipTooltip.startsWith(QStringLiteral("From")) || chipTooltip == u"Filter from date";
}

DateFilterDialog::DateFilterDialog(const QString& chipTooltip, const QDateTime& now, QWidget* parent)
    : QDialog(parent), now_(now), calendar_(new QCalendarWidget) {
    setWindowTitle(isStartChip(chipTooltip) ? QStringLiteral("Select start date") : QStringLiteral("Select end date"));
    setMaximumSize(368, 756);
    calendar_->setSelectedDate(now.date());
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(calendar_);
    column->addWidget(buttons);
}

QDateTime DateFilterDialog::selectedMoment() const {
    if (calendar_->selectedDate() == now_.date()) return now_;
    return QDateTime(calendar_->selectedDate(), QTime(0, 0), now_.timeZone());
}

std::optional<QDateTime> pickFilterDate(QWidget* parent, const QString& chipTooltip, const QDateTime& now) {
    DateFilterDialog dialog(chipTooltip, now, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedMoment();
}

CoachTipCard::CoachTipCard(const QString& title, const QString& text, std::function<void()> onDismiss, QWidget* parent)
    : PaintedPanel(parent), glyph_(new QLabel), title_(plainLabel(title)), text_(new QLabel), textValue_(text) {
    setFixedWidth(kWidth);
    setRadius(8);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 12, 14, 12);
    auto* header = new QHBoxLayout;
    header->addWidget(glyph_);
    title_->setWordWrap(true);
    header->addWidget(title_, 1);
    auto dismiss = std::make_shared<std::function<void()>>(std::move(onDismiss));
    dismiss_ = dismissButton([dismiss] {
        if (*dismiss) (*dismiss)();
    });
    header->addWidget(dismiss_, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(text_);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto* gotIt = new QPushButton(QStringLiteral("Got it"));
    gotIt_ = gotIt;
    connect(gotIt, &QPushButton::clicked, this, [dismiss] {
        if (*dismiss) (*dismiss)();
    });
    footer->addWidget(gotIt);
    column->addLayout(footer);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor::fromRgbF(0.0f, 0.0f, 0.0f, 0.25f));
    setGraphicsEffect(shadow);
    new RestyleHook(this, [this] { restyle(); });
}

QPoint CoachTipCard::unanchoredPosition(const QSize& window) {
    return {window.width() - 24 - kWidth, 24};
}

QPointF CoachTipCard::anchoredPosition(const QRectF& anchor, const QSizeF& window) {
    constexpr double kPlacedWidth = 320.0;
    const double left =
        std::clamp(anchor.center().x() - kPlacedWidth / 2.0, 12.0, std::max(12.0, window.width() - 332.0));
    double top = anchor.bottom() + 8.0;
    if (window.height() < top + 160.0) {
        top = std::clamp(anchor.top() - 168.0, 12.0, std::max(12.0, window.height() - 168.0));
    }
    return {left, top};
}

void CoachTipCard::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.surfaceColor());
    setBorder(withOpacity(palette.accentColor(), 0.5), 1.5);
    glyph_->setPixmap(glyphPixmap(Glyph::Tip, palette.accentColor(), 18, devicePixelRatioF()));
    title_->setFont(fontOfSize(13, QFont::DemiBold));
    setTextColour(title_, palette.textPrimaryColor());
    setSpacedText(text_, textValue_, palette.textSecondaryColor(), 12, 140);
}

ProgressRing::ProgressRing(int diameter, qreal stroke, QWidget* parent) : QWidget(parent), stroke_(stroke) {
    setFixedSize(diameter, diameter);
}

void ProgressRing::setFraction(std::optional<double> fraction) {
    fraction_ = fraction ? std::optional<double>(std::clamp(*fraction, 0.0, 1.0)) : std::nullopt;
    if (fraction_ && timer_ != 0) {
        killTimer(timer_);
        timer_ = 0;
    } else if (!fraction_ && timer_ == 0 && isVisible()) {
        timer_ = startTimer(16);
    }
    update();
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (timer_ == 0 && !fraction_) timer_ = startTimer(16);
}

void ProgressRing::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (timer_ != 0) killTimer(timer_);
    timer_ = 0;
}

void ProgressRing::timerEvent(QTimerEvent*) {
    angle_ = (angle_ + 6) % 360;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(paletteOf(this).accentColor(), stroke_, Qt::SolidLine, Qt::RoundCap));
    const qreal inset = stroke_ / 2.0;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (fraction_) {
        painter.drawArc(ring, 90 * 16, -static_cast<int>(std::lround(*fraction_ * 360.0 * 16)));
        return;
    }
    painter.drawArc(ring, -angle_ * 16, 270 * 16);
}

}  // namespace vlx
