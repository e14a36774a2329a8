/*
 * Shows an icon beside a title and a wrapping text, in a success or a warning look chosen by the
 * banner's tone. The constructor builds the layout once and sets no colours or fonts; restyle does
 * that from the current palette, through the hook.
 */
#include "app/media/ui/transcode/gpu_banner_panel.h"

#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

// banner_ is declared before the labels and so is initialised first. The labels read the member
// because the parameter has been moved from by then.
GpuBannerPanel::GpuBannerPanel(GpuBanner banner, QWidget* parent)
    : PaintedPanel(parent),
      banner_(std::move(banner)),
      icon_(new QLabel),
      title_(plainLabel(banner_.title)),
      text_(plainLabel(banner_.text)) {
    setObjectName(QStringLiteral("shrink-convert-gpu-banner"));
    setRadius(6);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    text_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(text_);
    row->addLayout(column, 1);
    new RestyleHook(this, [this] { restyle(); });
}

void GpuBannerPanel::restyle() {
    const AppPalette palette = paletteOf(this);
    const bool warning = banner_.tone == GpuBannerTone::warning;
    setFill(warning ? palette.warningBackgroundColor() : palette.successBackgroundColor());
    const QColor text = warning ? palette.warningTextColor() : palette.textPrimaryColor();
    // The pixmap is drawn for the current pixel ratio and in a palette colour, so it has to be
    // made again on each restyle.
    icon_->setPixmap(glyphPixmap(warning ? Glyph::Warning : Glyph::Success,
                                 warning ? palette.cautionIconColor() : palette.successColor(), 18, devicePixelRatioF()));
    title_->setFont(fontOfSize(13, QFont::DemiBold));
    text_->setFont(fontOfSize(12));
    setTextColour(title_, text);
    setTextColour(text_, text);
}

}  // namespace vlx
