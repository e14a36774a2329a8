/*
 * Builds a tile of a count over its caption and colours it from one accent colour given at
 * construction.
 */
#include "app/catalog/ui/library_display_widgets.h"

#include "app/catalog/roots/library_display_helpers.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

StatTile::StatTile(int count, const QString& caption, const QColor& colour, QWidget* parent)
    : PaintedPanel(parent), colour_(colour), count_(plainLabel(QString::number(count))), caption_(plainLabel(caption)) {
    setRadius(8);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    caption_->setWordWrap(true);
    column->addWidget(count_);
    column->addWidget(caption_);
    new RestyleHook(this, [this] { restyle(); });
}

void StatTile::restyle() {
    const AppPalette palette = paletteOf(this);
    // The box and the number derive from the tile's own colour, the fill fainter than the border;
    // only the caption takes its colour from the palette, so it alone differs when the palette
    // does.
    setFill(withOpacity(colour_, 0.14));
    setBorder(withOpacity(colour_, 0.4), 1);
    count_->setFont(fontOfSize(24, 700));
    setTextColour(count_, colour_);
    caption_->setFont(fontOfSize(11));
    setTextColour(caption_, palette.textSecondaryColor());
}

}  // namespace vlx
