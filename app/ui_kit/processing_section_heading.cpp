/*
 * Builds a section label in capitals whose font, margins and colour come from a restyle callback
 * rather than being fixed at creation.
 */
#include "app/ui_kit/processing_section_heading.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>

namespace vlx {

QLabel* processingSectionHeading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text.toUpper(), parent);
    label->setObjectName(QStringLiteral("processingSectionHeading"));
    new RestyleHook(label, [label] {
        // Looked up inside the callback, so each run takes the scale that applies to the label at
        // that moment.
        const ResponsiveScale scale = responsiveScaleOf(label);
        QFont font = fontOfSize(scale.scaleByBlend(10), 600);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        label->setFont(font);
        label->setContentsMargins(0, qRound(scale.scaledSpacing(8)), 0, qRound(scale.scaledSpacing(4)));
        setTextColour(label, paletteOf(label).textMutedColor());
    });
    return label;
}

}  // namespace vlx
