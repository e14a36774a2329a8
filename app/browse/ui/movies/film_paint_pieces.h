#pragma once

#include "app/browse/movies/attention_flags.h"
#include "app/browse/movies/film_chips.h"
#include "app/browse/movies/film_details_text.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/hit_region_delegate.h"
#include "app/ui_kit/ui_scope.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QModelIndex>
#include <QPixmap>
#include <QRectF>
#include <QStringList>

#include <vector>

class QPainter;
class QStyleOptionViewItem;

namespace vlx {

// The small painted pieces that film cards, rows and the details page share,
// so that a chip or a flag reads the same everywhere.

// An icon in one colour, cached by icon, colour and size so that painting a
// screenful of cards recolours each icon once. The icon must be one kept
// alive by its user (its cache key names it).
QPixmap cachedTintedPixmap(const QIcon& icon, const QColor& colour, int side, qreal devicePixelRatio);

// The small icons of film cards, rows and details.
enum class FilmIcon { Film, NoSubtitles, Unreadable, AudioBalance, Compress, Attention, Matched, Unmatched, Unknown };
// The icon in one colour at a size, drawn once per icon, colour and size.
QPixmap filmIconPixmap(FilmIcon icon, const QColor& colour, int side, qreal devicePixelRatio);

// The colour of a chip kind in the palette's brightness.
QColor filmChipColour(FilmChipKind kind, const AppPalette& palette);
QColor qualityChipColour(QualityChipTone tone, const AppPalette& palette);

// A chip: its text in its colour on a 15 % tint with a 40 % border, corners of
// radius 4. `chipSize` is the size it takes in `font`.
QSizeF chipSize(const QString& text, const QFont& font);
void paintChip(QPainter& painter, const QRectF& rect, const QString& text, const QColor& colour, const QFont& font);

// One icon per attention flag that is set, with what it means.
struct AttentionIcon {
    FilmIcon icon;
    QColor colour;
    QString tooltip;
};
std::vector<AttentionIcon> attentionIcons(const AttentionFlags& flags, const AppPalette& palette);
// Their badges side by side from `topLeft`, `side` square each with a quarter
// of a side between them, for painting and for their tooltips.
std::vector<StatusBadgeIcon> attentionBadges(QPointF topLeft, double side, const AttentionFlags& flags,
                                             const AppPalette& palette, qreal devicePixelRatio);

// The icon of a film's identification state and the colour it is drawn in:
// the status colours green, amber and red of the theme, the secondary text
// colour for a state that is neither.
FilmIcon filmStatusIconImage(FilmStatusIcon kind);
QColor filmStatusIconColour(FilmStatusIcon kind, const AppPalette& palette);

// A check box: an accent square with a check mark when checked, an outlined
// square on the surface when not.
void paintCheckBox(QPainter& painter, const QRectF& rect, bool checked, const AppPalette& palette);

// The glyphs of the buttons along a detailed row, drawn as lines so that
// they follow the palette: two sheets (copy), a pencil, a plus, a bin with or
// without the handle on its lid, three dots (more).
enum class RowButtonGlyph { Sheets, Pencil, Plus, Bin, BinWithHandle, Dots };
void paintRowButtonGlyph(QPainter& painter, const QRectF& rect, RowButtonGlyph glyph, const QColor& colour);

// `text` broken into at most `maxLines` lines of `width`, the last one cut
// with an ellipsis when the text goes on.
QStringList elidedLines(const QString& text, const QFont& font, double width, int maxLines);

// The font of the widget at a pixel size and weight.
QFont sizedFont(const QFont& base, double pixelSize, int weight = QFont::Normal);

// A scaled side rounded to whole pixels, at least 1, for drawing an icon.
int pixelSide(double side);

// The colour of a match badge: amber for one that asks for caution, red for
// the others.
QColor matchBadgeColour(MatchAttention attention, const AppPalette& palette);

// What the film delegates read of a drawn entry: the view's scale (a
// standard window's when drawn without one), its font, the entry's film and
// its attention flags.
ResponsiveScale scaleOf(const QStyleOptionViewItem& option);
QFont baseFontOf(const QStyleOptionViewItem& option);
LibraryMovie filmOf(const QModelIndex& index);
AttentionFlags flagsOf(const QModelIndex& index, const LibraryMovie& film);

}  // namespace vlx
