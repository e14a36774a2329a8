/*
 * Mirrors the banner held by the shared state object in two labels, a spinner and the panel's own
 * visibility. The constructor lays out the row once; from then on the state's changed signal runs
 * showBanner for content, while restyle applies colours, fonts and the icon and touches no text.
 */
#include "app/catalog/ui/indexing_status_banner.h"

#include "app/catalog/scan/indexing_banner_state.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/glyphs.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vlx {

IndexingStatusBanner::IndexingStatusBanner(IndexingBannerState& state, QWidget* parent)
    : PaintedPanel(parent),
      state_(state),
      icon_(new QLabel),
      title_(plainLabel(QString())),
      text_(plainLabel(QString())),
      spinner_(new ProgressRing(16, 2)) {
    setRadius(6);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(icon_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setWordWrap(true);
    text_->setWordWrap(true);
    texts->addWidget(title_);
    texts->addWidget(text_);
    row->addLayout(texts, 1);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    new RestyleHook(this, [this] { restyle(); });
    connect(&state_, &IndexingBannerState::changed, this, &IndexingStatusBanner::showBanner);
    // The signal reports later changes only, so the banner the state holds already is taken over
    // here.
    showBanner();
}

void IndexingStatusBanner::showBanner() {
    const IndexingBanner& banner = state_.banner();
    title_->setText(banner.title);
    text_->setText(banner.text);
    spinner_->setVisible(!banner.paused);
    // Shown with its parent; never as a window of its own before it is placed.
    if (!banner.shown) {
        // An explicit hide also holds when the parent is shown later, and a hidden widget takes no
        // room in its layout.
        hide();
    } else if (parentWidget() != nullptr) {
        show();
    }
}

void IndexingStatusBanner::restyle() {
    const AppPalette palette = paletteOf(this);
    setFill(palette.infoBackgroundColor());
    const QColor text = palette.infoTextColor();
    // The glyph is drawn in the text colour at the current pixel ratio, so it is made anew here
    // with the colours.
    icon_->setPixmap(glyphPixmap(Glyph::Info, text, 18, devicePixelRatioF()));
    title_->setFont(fontOfSize(13, QFont::DemiBold));
    text_->setFont(fontOfSize(12));
    setTextColour(title_, text);
    setTextColour(text_, text);
}

}  // namespace vlx
