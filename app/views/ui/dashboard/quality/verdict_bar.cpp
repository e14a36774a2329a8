/*
 * Paints the verdict distribution as one proportional bar and builds the legend for it. Both take
 * their colours from the same verdict-to-palette function, so a segment and its legend dot match.
 * Sizes depend on the responsive scale and are therefore computed inside restyle hooks or while
 * painting, not stored.
 */
#include "app/views/ui/dashboard/quality/verdict_bar.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"
#include "app/views/ui/dashboard/blocks/block_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace vlx {
namespace {

constexpr double kBarHeight = 20;
constexpr double kBarRadius = 4;

// Black or white, whichever reads better on the segment.
QColor contrastingText(const QColor& background) {
    // Lightness runs from 0 to 1: a light grey of 200 is about 0.78 and gets black text, pure red
    // is 0.5 and gets white.
    return background.lightnessF() > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace

QColor verdictColour(QualityVerdictKind verdict, const QWidget* widget) {
    const AppPalette palette = paletteOf(widget);
    switch (verdict) {
        case QualityVerdictKind::good:
            return palette.successColor();
        case QualityVerdictKind::overCompressed:
            return palette.warningTextColor();
        case QualityVerdictKind::largerThanNeeded:
            return palette.accentColor();
    }
    // Reached only by a value outside the three enumerators, for which the switch has no default.
    return palette.accentColor();
}

VerdictBar::VerdictBar(std::vector<VerdictSegment> segments, QWidget* parent)
    : QWidget(parent), segments_(std::move(segments)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height follows the scale, so it is set in the hook; sizeHint uses the same formula and
    // has to stay in step with it.
    new RestyleHook(this, [this] {
        setFixedHeight(px(responsiveScaleOf(this).scaleByBlend(kBarHeight)));
        update();
    });
}

QSize VerdictBar::sizeHint() const {
    return {px(200), px(responsiveScaleOf(this).scaleByBlend(kBarHeight))};
}

void VerdictBar::paintEvent(QPaintEvent*) {
    qint64 total = 0;
    for (const VerdictSegment& segment : segments_) total += segment.count;
    // With no files there is nothing to divide by, so the bar stays unpainted.
    if (total <= 0) return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = responsiveScaleOf(this).scaleByBlend(kBarRadius);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius, radius);
    // The clip rounds the outer corners only; segments are filled as plain rectangles and meet
    // with straight edges.
    painter.setClipPath(clip);

    QFont font = fontOfSize(responsiveScaleOf(this).scaleByBlend(11), QFont::Bold);
    painter.setFont(font);
    double left = 0;
    for (const VerdictSegment& segment : segments_) {
        // Counts of 5, 3 and 2 on a bar 200 wide give widths of 100, 60 and 40, starting at 0, 100
        // and 160. Fractions are kept so that rounding errors do not add up along the bar.
        const double width = double(this->width()) * double(segment.count) / double(total);
        const QRectF area(left, 0, width, height());
        const QColor colour = verdictColour(segment.verdict, this);
        painter.fillRect(area, colour);
        // A segment without a share text is filled but not labelled.
        if (segment.share) {
            painter.setPen(contrastingText(colour));
            painter.drawText(area, Qt::AlignCenter, *segment.share);
        }
        left += width;
    }
}

QWidget* verdictLegend() {
    auto* legend = new QWidget;
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<QualityVerdictKind, QString> entries[] = {
        {QualityVerdictKind::good, QStringLiteral("Good")},
        {QualityVerdictKind::overCompressed, QStringLiteral("Over-compressed")},
        {QualityVerdictKind::largerThanNeeded, QStringLiteral("Larger than needed")},
    };
    for (const auto& [verdict, text] : entries) {
        auto* dot = new QLabel;
        new RestyleHook(dot, [dot, verdict = verdict] {
            const int size = px(responsiveScaleOf(dot).scaleByBlend(8));
            // The dot is drawn at twice its size and shown at ratio 2, so it stays sharp on dense
            // screens: size 8 gives 16 by 16 pixels shown as 8 by 8.
            QPixmap pixmap(size * 2, size * 2);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(verdictColour(verdict, dot));
            painter.drawEllipse(QRectF(0, 0, size * 2, size * 2));
            // The painter must let go of the pixmap before it is changed and handed to the label.
            // The ratio is set only afterwards, because the ellipse above is measured in raw
            // pixels.
            painter.end();
            pixmap.setDevicePixelRatio(2);
            dot->setPixmap(pixmap);
        });
        row->addWidget(dot);
        row->addWidget(toneLabel(text, 11, TextTone::Secondary));
        row->addSpacing(px(12));
    }
    // The stretch keeps the entries together at the left.
    row->addStretch();
    return legend;
}

}  // namespace vlx
