/*
 * Paints the picker's rows from the values the model gives out by role, and turns left-button
 * releases into row or link signals. Sizing, painting and click handling each start from the row's
 * shape, so headers and items differ in height, drawing and response. Painting and hit testing
 * share linkArea, which keeps the drawn link and its clickable place together. No row data is
 * stored here: it is read from the index on each call, so a repaint is enough to show a changed
 * selection.
 */
#include "app/browse/ui/video_picker/picker_row_delegate.h"

#include "app/browse/ui/movies/film_paint_pieces.h"
#include "app/browse/ui/video_picker/picker_rows_model.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/kit_style.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace vlx {

namespace {

// A fixed width, not one measured from the link's text, lets hit testing work from the row's
// rectangle alone.
constexpr int kLinkWidth = 84;
constexpr int kGroupIndent = 6;
constexpr int kSeasonIndent = 22;
constexpr int kFilmIndent = 22;
// A season header's text starts at 22 + 11 + 6 = 39, so an episode's tick box at 40 lines up under
// it.
constexpr int kEpisodeIndent = 40;
constexpr int kCheckSide = 16;

LibraryPickerRow::Shape shapeOf(const QModelIndex& index) {
    return static_cast<LibraryPickerRow::Shape>(index.data(static_cast<int>(PickerRole::Shape)).toInt());
}

// Both icons are built on the first call and live until the program ends, so the returned
// reference stays valid.
const QIcon& chevronIcon(bool collapsed) {
    static const QIcon right = appIcon(QStringLiteral("chevron-right"));
    static const QIcon down = appIcon(QStringLiteral("chevron-down"));
    return collapsed ? right : down;
}

}  // namespace

// QRect::right() is left + width - 1: for a row from 0 with width 300 it is 299, so the link
// covers 215 to 298.
QRect PickerRowDelegate::linkArea(const QRect& row) {
    return QRect(row.right() - kLinkWidth, row.top(), kLinkWidth, row.height());
}

// Only the height follows the font. With a line of 17 pixels a group header gets 33, a season
// header 27 and an item 27.
QSize PickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const int line = QFontMetrics(option.font).height();
    switch (shapeOf(index)) {
        case LibraryPickerRow::Shape::groupHeader:
            return QSize(200, line + 16);
        case LibraryPickerRow::Shape::seasonHeader:
            return QSize(200, line + 10);
        case LibraryPickerRow::Shape::item:
            break;
    }
    // The larger of the two keeps room for the tick box when the font's line is lower than 16
    // pixels.
    return QSize(200, std::max(line, kCheckSide) + 10);
}

void PickerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The view paints its other rows with the same painter, so the pen, font and render hint
    // changed below must be put back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (shapeOf(index)) {
        case LibraryPickerRow::Shape::groupHeader:
            paintHeader(*painter, option, index, false);
            break;
        case LibraryPickerRow::Shape::seasonHeader:
            paintHeader(*painter, option, index, true);
            break;
        case LibraryPickerRow::Shape::item:
            paintItem(*painter, option, index);
            break;
    }
    painter->restore();
}

// Lays the row out from both ends: chevron from the left, link and counter from the right. The
// title takes what is left between them and is elided to fit.
void PickerRowDelegate::paintHeader(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                    bool season) const {
    const AppPalette palette = paletteOf(option.widget);
    const QRect row = option.rect;
    const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    if (!season) painter.fillRect(row, withOpacity(palette.textPrimaryColor(), 0.04F));
    int x = row.left() + (season ? kSeasonIndent : kGroupIndent);
    const int chevron = season ? 11 : 14;
    const bool collapsed = index.data(static_cast<int>(PickerRole::Collapsed)).toBool();
    const QPixmap icon = cachedTintedPixmap(chevronIcon(collapsed), palette.textSecondaryColor(), chevron, ratio);
    painter.drawPixmap(QRect(x, row.center().y() - chevron / 2, chevron, chevron), icon);
    x += chevron + 6;

    const QRect link = linkArea(row);
    QFont counterFont = option.font;
    counterFont.setPointSizeF(option.font.pointSizeF() * 0.9);
    const QString counter = index.data(static_cast<int>(PickerRole::Counter)).toString();
    const int counterWidth = QFontMetrics(counterFont).horizontalAdvance(counter);
    QFont textFont = option.font;
    textFont.setWeight(season ? QFont::DemiBold : QFont::Bold);
    if (season) textFont.setPointSizeF(option.font.pointSizeF() * 0.92);
    // With the link at 215 and a counter 30 wide this gives 173. The counter then starts at 179,
    // which leaves 6 pixels on either side of it.
    const int textRight = link.left() - counterWidth - 12;
    const QRect textRect(x, row.top(), std::max(0, textRight - x), row.height());
    painter.setFont(textFont);
    painter.setPen(palette.textPrimaryColor());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(textFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width()));
    painter.setFont(counterFont);
    painter.setPen(palette.textSecondaryColor());
    painter.drawText(QRect(textRight + 6, row.top(), counterWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     counter);

    // The same role decides in editorEvent whether a click on the link is announced, so the muted
    // colour and the missing response go together.
    const bool enabled = index.data(static_cast<int>(PickerRole::LinkEnabled)).toBool();
    QFont linkFont = option.font;
    linkFont.setWeight(QFont::DemiBold);
    painter.setFont(linkFont);
    painter.setPen(enabled ? palette.accentColor() : palette.textMutedColor());
    painter.drawText(link.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter,
                     index.data(static_cast<int>(PickerRole::Link)).toString());
}

void PickerRowDelegate::paintItem(QPainter& painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const AppPalette palette = paletteOf(option.widget);
    const QRect row = option.rect;
    const bool selected = index.data(static_cast<int>(PickerRole::Selected)).toBool();
    if (selected) painter.fillRect(row, withOpacity(palette.accentColor(), 0.10F));
    const bool episode = index.data(static_cast<int>(PickerRole::IsEpisode)).toBool();
    int x = row.left() + (episode ? kEpisodeIndent : kFilmIndent);
    // The box is only a picture drawn by the widget's style. It takes no input itself; a click on
    // it reaches editorEvent like one elsewhere in the row.
    QStyleOptionButton box;
    box.rect = QRect(x, row.center().y() - kCheckSide / 2, kCheckSide, kCheckSide);
    box.state = QStyle::State_Enabled | (selected ? QStyle::State_On : QStyle::State_Off);
    const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, option.widget);
    x += kCheckSide + 8;
    QFont font = option.font;
    font.setWeight(selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(font);
    painter.setPen(palette.textPrimaryColor());
    // For an episode in a row from 0 to 299, x is now 40 + 16 + 8 = 64, so the text gets 299 - 8 -
    // 64 = 227 pixels. The floor of 0 covers rows too narrow for text.
    const QRect textRect(x, row.top(), std::max(0, row.right() - 8 - x), row.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                   textRect.width()));
}

// Acts on release, and only if the pointer is still inside the row. Returning true tells the view
// that the event has been handled.
bool PickerRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || !option.rect.contains(mouse->position().toPoint())) return false;
    const bool header = shapeOf(index) != LibraryPickerRow::Shape::item;
    // A click on a disabled link is swallowed, so that it does not count as a click on the header.
    // Item rows have no link, and the same area there belongs to the row.
    if (header && linkArea(option.rect).contains(mouse->position().toPoint())) {
        if (index.data(static_cast<int>(PickerRole::LinkEnabled)).toBool()) Q_EMIT linkClicked(index.row());
        return true;
    }
    Q_EMIT rowClicked(index.row());
    return true;
}

}  // namespace vlx
