#include "app/views/ui/dashboard/compliance/scan_widgets.h"

#include "app/views/ui/dashboard/blocks/block_style.h"

#include "app/catalog/roots/scan_progress_text.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/confirm_question.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/dashboard/compliance/rerun_lock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vlx {
namespace {

// A thin bar filled to a share of its width.
class ProgressStrip : public QWidget {
public:
    explicit ProgressStrip(double share) : share_(std::clamp(share, 0.0, 1.0)) { setFixedHeight(4); }
    void setColour(const QColor& colour) {
        colour_ = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor track = colour_;
        track.setAlphaF(0.15);
        painter.setBrush(track);
        painter.drawRoundedRect(rect(), 2, 2);
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(0, 0, width() * share_, height()), 2, 2);
    }

private:
    double share_;
    QColor colour_;
};

}  // namespace

QColor statusColour(HealthTone tone, const AppPalette& palette) {
    switch (tone) {
        case HealthTone::success:
            return dashboardSuccessGreen(palette);
        case HealthTone::warning:
            return dashboardWarningAmber(palette);
        case HealthTone::critical:
            return dashboardErrorRed(palette);
        case HealthTone::muted:
            return palette.textMutedColor();
    }
    return palette.textMutedColor();
}

QString statusTintCss(HealthTone tone, const AppPalette& palette, double alpha) {
    QColor colour = statusColour(tone, palette);
    colour.setAlphaF(static_cast<float>(alpha));
    return cssColor(colour);
}

ScanStatusTile::ScanStatusTile(ScanStatusTileSpec spec, QWidget* parent)
    : PaintedPanel(parent), spec_(std::move(spec)) {
    setObjectName(QStringLiteral("ScanStatusTile"));
    setRadius(10);
    if (spec_.onTap) new HoverLift(this);
    auto* column = new QVBoxLayout(this);
    // Inside the 1 px frame.
    column->setContentsMargins(14 + kFrameWidth, 12 + kFrameWidth, 14 + kFrameWidth, 12 + kFrameWidth);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    icon_ = new QLabel;
    top->addWidget(icon_);
    top->addWidget(toneLabel(spec_.title, 13, TextTone::Secondary, 500), 1);
    if (spec_.button != nullptr) top->addWidget(spec_.button);
    column->addLayout(top);
    value_ = new QLabel(spec_.value);
    value_->setObjectName(QStringLiteral("TileValue"));
    column->addWidget(value_);
    auto* subtitle = toneLabel(spec_.subtitle, 12, TextTone::Muted);
    subtitle->setObjectName(QStringLiteral("TileSubtitle"));
    column->addWidget(subtitle);
    if (spec_.progress) {
        auto* strip = new ProgressStrip(*spec_.progress);
        progress_ = strip;
        column->addWidget(strip);
    }
    if (spec_.onTap) setCursor(Qt::PointingHandCursor);
    new RestyleHook(this, [this] { restyle(); });
    restyle();
}

void ScanStatusTile::restyle() {
    const AppPalette palette = paletteOf(this);
    const QColor colour = statusColour(spec_.tone, palette);
    icon_->setPixmap(glyphPixmap(spec_.icon, colour, 16, devicePixelRatioF()));
    value_->setFont(fontOfSize(22, QFont::Bold));
    setTextColour(value_, colour);
    QColor border = colour;
    border.setAlphaF(0.4F);
    setBorder(border, kFrameWidth);
    if (progress_ != nullptr) static_cast<ProgressStrip*>(progress_)->setColour(colour);
}

void ScanStatusTile::mouseReleaseEvent(QMouseEvent* event) {
    PaintedPanel::mouseReleaseEvent(event);
    if (spec_.onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        spec_.onTap();
    }
}

QWidget* scanRunButton(const ScanRunSpec& spec) {
    if (spec.running) return new ProgressRing(16, 2);
    auto* button = secondaryButton(spec.label);
    button->setEnabled(spec.mayRun);
    if (!spec.mayRun && spec.lastScanAt) button->setToolTip(rerunLockText(*spec.lastScanAt, spec.now));
    QObject::connect(button, &QPushButton::clicked, button, [run = spec.run] {
        if (run) run();
    });
    return button;
}

QWidget* scanHeaderActions(const ScanRunSpec& spec, const QString& runningLabel) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    if (spec.lastScanAt) line->addWidget(toneLabel(lastScanLabel(spec.lastScanAt, spec.now), 12, TextTone::Muted));
    if (spec.running) {
        line->addWidget(new ProgressRing(14, 2));
        auto* label = toneLabel(runningLabel, 12, TextTone::Secondary);
        label->setObjectName(QStringLiteral("ScanRunningLabel"));
        line->addWidget(label);
    } else {
        line->addWidget(scanRunButton(spec));
    }
    return row;
}

void askThenRun(QWidget* parent, const QString& title, const QString& text, const QString& no, const QString& yes,
                std::function<void()> onYes) {
    ConfirmQuestion question;
    question.title = title;
    question.text = text;
    question.cancel = no;
    question.accept = yes;
    question.boxName = QStringLiteral("ChecksQuestion");
    openConfirmQuestion(parent, question, std::move(onYes));
}

}  // namespace vlx
