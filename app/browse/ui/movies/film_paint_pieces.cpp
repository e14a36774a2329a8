/*
 * Supplies the drawing, colours and measurements that the film views share. Flags become icons
 * with colours and tooltips, icons become cached pixmaps, and those become badges with rectangles
 * that serve both painting and hit testing. Pixmaps go through the application-wide QPixmapCache,
 * so each cached function must put everything that changes its result into its key. The painting
 * functions save and restore the painter, so callers keep their pen, brush and font.
 */
#include "app/browse/ui/movies/film_paint_pieces.h"

#include "app/browse/movies/movie_roles.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/glyphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QWidget>

#include <cmath>

namespace vlx {

namespace {

QColor pick(const AppPalette& palette, QRgb dark, QRgb light) {
    return QColor(palette.isDark() ? dark : light);
}

}  // namespace

QPixmap cachedTintedPixmap(const QIcon& icon, const QColor& colour, int side, qreal devicePixelRatio) {
    // The prefix keeps these entries apart from others in the shared cache. The pixel ratio is
    // part of the key because the same side needs different pixels on screens of different
    // density.
    const QString key = QStringLiteral("vlx-tinted|%1|%2|%3|%4")
                            .arg(icon.cacheKey())
                            .arg(colour.rgba())
                            .arg(side)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = tintedPixmap(icon, colour, side, devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap filmIconPixmap(FilmIcon icon, const QColor& colour, int side, qreal devicePixelRatio) {
    // The key uses the enum value and not an icon's cache key, so a hit needs no icon lookup at
    // all. Reordering the enum is harmless, since the cache lives only as long as the process.
    const QString key = QStringLiteral("vlx-film-icon|%1|%2|%3|%4")
                            .arg(static_cast<int>(icon))
                            .arg(colour.rgba())
                            .arg(side)
                            .arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    switch (icon) {
        case FilmIcon::Film:
            pixmap = tintedPixmap(appIcon(QStringLiteral("movie")), colour, side, devicePixelRatio);
            break;
        case FilmIcon::NoSubtitles:
            pixmap = tintedPixmap(appIcon(QStringLiteral("subtitles")), colour, side, devicePixelRatio);
            break;
        case FilmIcon::Compress:
            pixmap = tintedPixmap(appIcon(QStringLiteral("media")), colour, side, devicePixelRatio);
            break;
        case FilmIcon::Unknown:
            pixmap = tintedPixmap(appIcon(QStringLiteral("help")), colour, side, devicePixelRatio);
            break;
        // These two share a glyph and differ only by the colour the caller passes, as do the two
        // warning icons below. They are still cached under separate keys.
        case FilmIcon::Unreadable:
        case FilmIcon::Unmatched:
            pixmap = glyphPixmap(Glyph::Error, colour, side, devicePixelRatio);
            break;
        case FilmIcon::AudioBalance:
        case FilmIcon::Attention:
            pixmap = glyphPixmap(Glyph::Warning, colour, side, devicePixelRatio);
            break;
        case FilmIcon::Matched:
            pixmap = glyphPixmap(Glyph::Success, colour, side, devicePixelRatio);
            break;
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QColor filmChipColour(FilmChipKind kind, const AppPalette& palette) {
    switch (kind) {
        case FilmChipKind::Hdr:
            return pick(palette, 0xFFD54F, 0x9A6700);
        case FilmChipKind::Video:
            return pick(palette, 0x64B5F6, 0x1565C0);
        case FilmChipKind::Audio:
            return pick(palette, 0xCE93D8, 0x7B1FA2);
    }
    // Reached only by a value outside the enumerators; with no default case above, the compiler
    // can warn when a new kind is left out.
    return palette.textSecondaryColor();
}

QColor qualityChipColour(QualityChipTone tone, const AppPalette& palette) {
    switch (tone) {
        case QualityChipTone::Success:
            return palette.successColor();
        case QualityChipTone::Warning:
            return palette.warningTextColor();
        case QualityChipTone::Accent:
            return palette.accentColor();
        case QualityChipTone::Muted:
            return palette.textMutedColor();
    }
    return palette.textMutedColor();
}

QSizeF chipSize(const QString& text, const QFont& font) {
    const QFontMetricsF metrics(font);
    // Leaves 6 on each side and 2 above and below the text: a text measuring 40 by 14 gives a chip
    // of 52 by 18. Layout must measure with the font later given to `paintChip`, or the text won't
    // fit its border.
    return QSizeF(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
}

void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& colour, const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colour, 0.40), 1));
    painter.setBrush(withOpacity(colour, 0.15));
    // The half-pixel inset keeps the 1-wide border, which is centred on its outline, inside
    // `rect`.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setFont(font);
    // The text needs the full colour, so the faint border pen is replaced before drawing it.
    painter.setPen(colour);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

// The order of the checks is the order on screen. The row layout also uses the length of this list
// to reserve space, so a new flag added here widens that space too.
std::vector<AttentionIcon> attentionIcons(const AttentionFlags& flags, const AppPalette& palette) {
    std::vector<AttentionIcon> icons;
    if (flags.noSubtitles != 0)
        icons.push_back({FilmIcon::NoSubtitles, palette.textMutedColor(), QStringLiteral("No subtitles")});
    if (flags.unreadable != 0) {
        icons.push_back({FilmIcon::Unreadable, palette.errorTextColor(),
                         QStringLiteral("Unreadable: the integrity check found a problem with this file")});
    }
    if (flags.audio != 0) {
        icons.push_back(
            {FilmIcon::AudioBalance, palette.cautionIconColor(), QStringLiteral("Dialogue may be hard to hear")});
    }
    if (flags.compress != 0) {
        icons.push_back({FilmIcon::Compress, palette.infoStatColor(), QStringLiteral("Could be made smaller")});
    }
    return icons;
}

std::vector<StatusBadgeIcon> attentionBadges(QPointF topLeft, double side, const AttentionFlags& flags,
                                             const AppPalette& palette, qreal devicePixelRatio) {
    // The pixmap needs a whole number of pixels, while the badge rectangle keeps the exact scaled
    // side and the pixmap is fitted to it.
    const int whole = std::max(1, int(std::lround(side)));
    std::vector<StatusBadgeIcon> badges;
    double x = topLeft.x();
    for (const AttentionIcon& icon : attentionIcons(flags, palette)) {
        badges.push_back({filmIconPixmap(icon.icon, icon.colour, whole, devicePixelRatio),
                          QRectF(x, topLeft.y(), side, side), icon.tooltip});
        // One side plus the quarter gap: with a side of 16 starting at 100, badges begin at 100,
        // 120 and 140. `FilmRowDelegate::regions` reserves its width by the same spacing, so the
        // two must change together.
        x += side * 1.25;
    }
    return badges;
}

FilmIcon filmStatusIconImage(FilmStatusIcon kind) {
    switch (kind) {
        case FilmStatusIcon::Attention:
            return FilmIcon::Attention;
        case FilmStatusIcon::Matched:
            return FilmIcon::Matched;
        case FilmStatusIcon::Unmatched:
            return FilmIcon::Unmatched;
        case FilmStatusIcon::Unknown:
            return FilmIcon::Unknown;
    }
    return FilmIcon::Unknown;
}

QColor filmStatusIconColour(FilmStatusIcon kind, const AppPalette& palette) {
    switch (kind) {
        case FilmStatusIcon::Attention:
            return palette.contrastWarningColor();
        case FilmStatusIcon::Matched:
            return palette.contrastOkColor();
        case FilmStatusIcon::Unmatched:
            return palette.dangerTextColor();
        case FilmStatusIcon::Unknown:
            return palette.textSecondaryColor();
    }
    return palette.textSecondaryColor();
}

void paintRowButtonGlyph(QPainter& painter, const QRectF& rect, RowButtonGlyph glyph, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = rect.center();
    // Half the glyph's extent, taken from the width alone: a button 50 wide gives 11, so the glyph
    // spans 22 around the centre. The shapes below are written as multiples of it and scale with
    // the button.
    const double h = rect.width() * 0.22;
    QPainterPath path;
    switch (glyph) {
        case RowButtonGlyph::Sheets:
            path.addRoundedRect(QRectF(c + QPointF(-h, -h * 0.6), QSizeF(h * 1.4, h * 1.6)), 1, 1);
            // The back sheet is an open line that starts and ends at the front sheet's edges,
            // leaving out the part the front one covers. No fill hides it, so a closed outline
            // would show through.
            path.moveTo(c + QPointF(-h * 0.4, -h * 0.6));
            path.lineTo(c + QPointF(-h * 0.4, -h));
            path.lineTo(c + QPointF(h, -h));
            path.lineTo(c + QPointF(h, h * 0.4));
            path.lineTo(c + QPointF(h * 0.4, h * 0.4));
            break;
        case RowButtonGlyph::Pencil:
            path.moveTo(c + QPointF(-h, h));
            path.lineTo(c + QPointF(-h, h * 0.4));
            path.lineTo(c + QPointF(h * 0.6, -h));
            path.lineTo(c + QPointF(h, -h * 0.6));
            path.lineTo(c + QPointF(-h * 0.4, h));
            path.closeSubpath();
            break;
        case RowButtonGlyph::Plus:
            path.moveTo(c + QPointF(-h, 0));
            path.lineTo(c + QPointF(h, 0));
            path.moveTo(c + QPointF(0, -h));
            path.lineTo(c + QPointF(0, h));
            break;
        case RowButtonGlyph::Bin:
        case RowButtonGlyph::BinWithHandle:
            path.moveTo(c + QPointF(-h, -h * 0.6));
            path.lineTo(c + QPointF(h, -h * 0.6));
            path.moveTo(c + QPointF(-h * 0.7, -h * 0.6));
            path.lineTo(c + QPointF(-h * 0.5, h));
            path.lineTo(c + QPointF(h * 0.5, h));
            path.lineTo(c + QPointF(h * 0.7, -h * 0.6));
            // The handle rises from the lid line, so it shares the lid's height of 0.6 and ends at
            // the glyph's top.
            if (glyph == RowButtonGlyph::BinWithHandle) {
                path.moveTo(c + QPointF(-h * 0.3, -h * 0.6));
                path.lineTo(c + QPointF(-h * 0.3, -h));
                path.lineTo(c + QPointF(h * 0.3, -h));
                path.lineTo(c + QPointF(h * 0.3, -h * 0.6));
            }
            break;
        case RowButtonGlyph::Dots:
            // No brush is set, yet the dots look solid: the 1.6-wide pen around a radius of 0.9
            // covers from 0.1 to 1.7.
            for (double dx : {-h, 0.0, h}) path.addEllipse(c + QPointF(dx, 0), 0.9, 0.9);
            break;
    }
    painter.drawPath(path);
    painter.restore();
}

void paintCheckBox(QPainter& painter, const QRectF& rect, bool checked, const AppPalette& palette) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accentColor());
    } else {
        painter.setPen(QPen(palette.strongBorderColor(), 1.5));
        painter.setBrush(palette.surfaceColor());
    }
    // The inset is half the 1.5-wide outline, which keeps the stroke inside `rect`. The checked
    // box uses it too, so both states have the same size.
    painter.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    if (checked) {
        const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
        // The mark takes 80 % of the box in whole pixels: a box 20 wide gets a mark of 16, placed
        // 8 left of and above the centre.
        const int side = std::max(1, int(std::lround(rect.width() * 0.8)));
        const QPixmap mark = glyphPixmap(Glyph::Check, Qt::white, side, ratio);
        const QRectF markRect(rect.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
        painter.drawPixmap(markRect, mark, QRectF(mark.rect()));
    }
    painter.restore();
}

QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || maxLines <= 0) return lines;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the start and length are read, because setting it is what
        // decides how much text the line takes.
        line.setLineWidth(width);
        const QString piece = text.mid(line.textStart(), line.textLength());
        // Only the last allowed line with text left over is cut. It is given all the remaining
        // text, not just its own piece, so that the elision has something to cut. With two lines
        // allowed and 30 characters, a second line covering 12 to 23 is elided from character 12
        // onward.
        if (lines.size() == maxLines - 1 && line.textStart() + line.textLength() < text.size()) {
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        // A wrapped line can include the space it broke at, which would shift centred or
        // right-aligned text.
        lines << piece.trimmed();
    }
    layout.endLayout();
    return lines;
}

QFont sizedFont(const QFont& base, double pixelSize, int weight) {
    QFont font = base;
    // Qt rejects a pixel size of zero or less, so a very small scale still yields 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

int pixelSide(double side) {
    return std::max(1, int(std::lround(side)));
}

QColor matchBadgeColour(MatchAttention attention, const AppPalette& palette) {
    return isCautionMatchBadge(attention) ? palette.amberAccentColor() : palette.dangerTextColor();
}

ResponsiveScale scaleOf(const QStyleOptionViewItem& option) {
    // A delegate can be asked to measure or paint without a widget; the fallback is a 1280 by 720
    // window at scale 1.
    return option.widget != nullptr ? responsiveScaleOf(option.widget) : ResponsiveScale{QSizeF(1280, 720), 1.0};
}

QFont baseFontOf(const QStyleOptionViewItem& option) {
    return option.widget != nullptr ? option.widget->font() : option.font;
}

LibraryMovie filmOf(const QModelIndex& index) {
    // An index that carries no film yields a default-constructed one, so genre headers have to be
    // told apart before this is called.
    return index.data(movie_roles::Movie).value<LibraryMovie>();
}

AttentionFlags flagsOf(const QModelIndex& index, const LibraryMovie& film) {
    // Two flags come from the model's roles and two from the film itself, combined by the same
    // function the details page uses.
    return attentionFlagsFor(index.data(movie_roles::AudioFlagged).toBool(),
                             index.data(movie_roles::ShrinkCandidate).toBool(), film.hasSubtitle, film.integrityStatus);
}

}  // namespace vlx
