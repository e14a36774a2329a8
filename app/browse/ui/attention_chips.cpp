/*
 * Turns attention counts into coloured icons, once as a widget of labels and once painted straight
 * onto a painter. Both ways go through attentionChipLooks, which adds a palette colour to each
 * text from attentionChipTexts, so kinds, order and colours agree between them. The widget keeps
 * the counts and builds its labels again from them on a restyle, while the painting function keeps
 * nothing between calls.
 */
#include "app/browse/ui/attention_chips.h"

#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/ui_kit/ui_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace vlx {

namespace {

FilmIcon iconOf(AttentionKind kind) {
    switch (kind) {
        case AttentionKind::unreadable:
            return FilmIcon::Unreadable;
        case AttentionKind::noSubtitles:
            return FilmIcon::NoSubtitles;
        case AttentionKind::audio:
            return FilmIcon::AudioBalance;
        case AttentionKind::compress:
            return FilmIcon::Compress;
    }
    return FilmIcon::Unknown;
}

QColor colourOf(AttentionKind kind, const AppPalette& palette) {
    switch (kind) {
        case AttentionKind::unreadable:
            return palette.errorTextColor();
        case AttentionKind::noSubtitles:
            return palette.textMutedColor();
        case AttentionKind::audio:
            return palette.cautionIconColor();
        case AttentionKind::compress:
            return palette.infoStatColor();
    }
    return palette.textMutedColor();
}

}  // namespace

std::vector<AttentionChipLook> attentionChipLooks(const AttentionFlags& sums, int episodeCount,
                                                  const AppPalette& palette) {
    std::vector<AttentionChipLook> looks;
    for (const AttentionChipText& text : attentionChipTexts(sums, episodeCount)) {
        looks.push_back({text, colourOf(text.kind, palette)});
    }
    return looks;
}

AttentionChips::AttentionChips(const AttentionFlags& sums, int episodeCount, QWidget* parent)
    : QWidget(parent), sums_(sums), episodeCount_(episodeCount) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The labels hold finished pixmaps, which cannot follow a new palette or scale, so a restyle
    // has to build them again.
    new RestyleHook(this, [this] { restyle(); });
    restyle();
}

QStringList AttentionChips::tooltips() const {
    QStringList tips;
    for (const AttentionChipText& text : attentionChipTexts(sums_, episodeCount_)) tips << text.tooltip;
    return tips;
}

void AttentionChips::restyle() {
    // takeAt gives up the layout item but not the label in it, which stays a child of this widget.
    // Without both deletes the old icons would remain beside the new ones.
    while (QLayoutItem* item = layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int side = static_cast<int>(std::lround(responsiveScaleOf(this).scaleByBlend(16)));
    for (const AttentionChipLook& look : attentionChipLooks(sums_, episodeCount_, paletteOf(this))) {
        auto* icon = new QLabel(this);
        icon->setPixmap(filmIconPixmap(iconOf(look.text.kind), look.colour, side, devicePixelRatioF()));
        icon->setToolTip(look.text.tooltip);
        layout()->addWidget(icon);
    }
}

// Three chips at a side of 16 take 16 + 4 + 16 + 4 + 16 = 56; with no chips the width is 0.
double paintAttentionChips(QPainter& painter, QPointF topLeft, double side, const AttentionFlags& sums,
                           const AppPalette& palette) {
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    // The icon is rendered at a whole size of at least 1 and then stretched to the exact side:
    // 15.4 gives an icon of 15 drawn into a square of 15.4.
    const int whole = std::max(1, int(std::lround(side)));
    double x = topLeft.x();
    bool first = true;
    // Only the kind and colour of each look are used here; the tooltip made for an episode count
    // of 1 is dropped.
    for (const AttentionChipLook& look : attentionChipLooks(sums, 1, palette)) {
        if (!first) x += side / 4;
        first = false;
        const QPixmap pixmap = filmIconPixmap(iconOf(look.text.kind), look.colour, whole, ratio);
        painter.drawPixmap(QRectF(x, topLeft.y(), side, side), pixmap, QRectF(pixmap.rect()));
        x += side;
    }
    return x - topLeft.x();
}

}  // namespace vlx
