/*
 * Stacks an optional title, an optional caption, a gap and the body in one painted panel. A single
 * RestyleHook on the panel sets its colours, padding and gap from the palette and the scale.
 */
#include "app/views/ui/dashboard/cards/custom_card_frame.h"

#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

QWidget* customCardFrame(QWidget* body, const QString& title, const QString& caption) {
    auto* panel = new PaintedPanel();
    auto* column = new QVBoxLayout(panel);
    column->setSpacing(2);
    if (!title.isEmpty()) {
        QLabel* titleLabel = toneLabel(title, 14, TextTone::Primary, 700, panel);
        titleLabel->setObjectName(QStringLiteral("cardTitle"));
        column->addWidget(titleLabel);
    }
    if (!caption.isEmpty()) {
        QLabel* captionLabel = toneLabel(caption, 11, TextTone::Muted, 400, panel);
        captionLabel->setObjectName(QStringLiteral("cardCaption"));
        column->addWidget(captionLabel);
    }
    // A widget rather than plain spacing, so the hook can reset its height. With the column
    // spacing of 2 on both sides, a gap of 8 puts 12 between caption and body.
    QWidget* gap = new QWidget(panel);
    column->addWidget(gap);
    // The panel becomes the body's parent and deletes it along with itself, so a body meant for
    // reuse must be taken out first, as ChartCardCharts::take() does.
    column->addWidget(body);
    new RestyleHook(panel, [panel, column, gap] {
        const AppPalette palette = paletteOf(panel);
        const ResponsiveScale scale = responsiveScaleOf(panel);
        panel->setFill(palette.surfaceColor());
        panel->setBorder(palette.borderColor(), 0.5);
        panel->setRadius(scale.scaledSpacing(10));
        const int padding = px(scale.scaledSpacing(14));
        column->setContentsMargins(padding, padding, padding, padding);
        gap->setFixedHeight(px(scale.scaledSpacing(8)));
    });
    return panel;
}

}  // namespace vlx
