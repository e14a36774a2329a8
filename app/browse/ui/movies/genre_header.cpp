/*
 * Draws the heading of a genre group and wraps the same drawing in a clickable button.
 * genreHeaderHeight() gives the height, paintGenreHeader() lays out chevron, name and count from
 * left to right, and GenreHeaderButton calls both with its own font, scale and palette. The button
 * keeps no fold state beyond its content: a click just emits the genre, and the chevron turns when
 * setContent() brings the new state.
 */
#include "app/browse/ui/movies/genre_header.h"

#include "app/browse/movies/film_details_text.h"
#include "app/browse/ui/detail_row_paint.h"
#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/ui_kit/ui_scope.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vlx {

double genreHeaderHeight(const ResponsiveScale& scale) {
    // The second term is a line of the 12-unit name plus spacing. At factor 1, with spacings taken
    // as given, it is 15.6 + 16 = 31.6, so the minimum of 36 wins.
    return std::max(scale.scaledSpacing(36), scale.factor * 12 * 1.3 + scale.scaledSpacing(16));
}

void paintGenreHeader(QPainter& painter, const QRectF& rect, const GenreHeaderContent& content, const QFont& baseFont,
                      const ResponsiveScale& scale, const AppPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double padding = scale.scaledSpacing(8);
    const double chevron = scale.factor * 10;
    paintFoldChevron(painter, QPointF(rect.left() + padding + chevron / 2, rect.center().y()), chevron / 2,
                     content.collapsed, palette);

    const QFont nameFont = sizedFont(baseFont, scale.factor * 12, QFont::Bold);
    const QFont countFont = sizedFont(baseFont, scale.factor * 10);
    const QString countText = genreCountText(content.count);
    const double countWidth = QFontMetricsF(countFont).horizontalAdvance(countText);
    double x = rect.left() + padding + chevron + scale.scaledSpacing(8);
    // The count is measured first and its width kept free, so a long genre is cut short and the
    // count is not. With a 200 wide row from 0, factor 1, spacings as given and a count 30 wide, x
    // is 26 and the name gets 200 - 8 - 30 - 8 - 26 = 128. In a very narrow row the room stops at
    // 0.
    const double nameRoom = std::max(0.0, rect.right() - padding - countWidth - scale.scaledSpacing(8) - x);
    const QString name = QFontMetricsF(nameFont).elidedText(content.genre, Qt::ElideRight, nameRoom);
    painter.setFont(nameFont);
    painter.setPen(palette.textPrimaryColor());
    const double nameWidth = QFontMetricsF(nameFont).horizontalAdvance(name);
    painter.drawText(QRectF(x, rect.top(), nameWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += nameWidth + scale.scaledSpacing(8);
    painter.setFont(countFont);
    painter.setPen(palette.textSecondaryColor());
    painter.drawText(QRectF(x, rect.top(), countWidth + 1, rect.height()), Qt::AlignLeft | Qt::AlignVCenter, countText);
    painter.restore();
}

GenreHeaderButton::GenreHeaderButton(GenreHeaderContent content, QWidget* parent)
    : QAbstractButton(parent), content_(std::move(content)) {
    setCursor(Qt::PointingHandCursor);
    // The genre is read at the click, so a header given new content reports the new one.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT foldRequested(content_.genre); });
}

void GenreHeaderButton::setContent(GenreHeaderContent content) {
    content_ = std::move(content);
    update();
}

QSize GenreHeaderButton::sizeHint() const {
    // Rounded up, so a fractional height does not cut the header.
    return QSize(200, static_cast<int>(std::ceil(genreHeaderHeight(responsiveScaleOf(this)))));
}

void GenreHeaderButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGenreHeader(painter, QRectF(rect()), content_, font(), responsiveScaleOf(this), paletteOf(this));
}

}  // namespace vlx
