/*
 * Flattens grouped media items into view rows, paints them and works out what a click on them hit.
 * show stores the items and groups, and rebuild turns them into entries: a header for a labelled
 * group, then a row per item in the list, or per line of tiles in the gallery. The delegate asks
 * the model which items a row holds and places them with static rectangle helpers, which
 * editorEvent uses again so that clicks land on what was painted. Groups refer to items by index
 * into visible_, so the two must be passed to show together.
 */
#include "app/home_media/ui/home_media_model.h"

#include "app/browse/ui/attention_chips.h"
#include "app/catalog/roots/library_display_helpers.h"
#include "app/core/formatters.h"
#include "app/home_media/ui/home_media_thumbnails.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/feature_cards.h"
#include "app/ui_kit/ui_scope.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vlx {
namespace {

constexpr int kListThumb = 44;
constexpr int kCaptionHeight = 18;

// The day in local time, or an empty string when the item has no date.
QString itemDateText(const LibraryMediaItem& item) {
    const auto date = homeMediaDateOf(item);
    return date ? formatYmd(date->toLocalTime().date()) : QString();
}

void paintCheck(QPainter* painter, const QRect& rect, bool checked, const QStyleOptionViewItem& option) {
    QStyleOptionButton box;
    box.rect = rect;
    box.state = (checked ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
    // The view's own style draws the box so that it matches other check boxes; the application's
    // style serves when the option names no widget.
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
}

QFont badgeFont(const QFont& base, bool warning) {
    QFont font = base;
    // Four fifths of the base size but at least 6 points: 10 gives 8, while 7 would give 5.6 and
    // becomes 6. A font sized in pixels reports -1 and also ends at 6.
    font.setPointSizeF(std::max(6.0, base.pointSizeF() * 0.8));
    font.setBold(warning);
    return font;
}

// Must give the same width as paintBadge, with the same font and the same 12 pixels of padding,
// because paintRow reserves the room before it paints. A text 40 wide makes a badge of 52.
int badgeWidth(const HomeMediaDelegate::Badge& badge, const QFont& base) {
    return QFontMetrics(badgeFont(base, badge.warning)).horizontalAdvance(badge.text) + 12;
}

// Paints the badge with its left edge at `left`, centred on `middle`; gives its width.
int paintBadge(QPainter* painter, const HomeMediaDelegate::Badge& badge, int left, int middle, const QFont& base,
               const QPalette& palette) {
    const QFont font = badgeFont(base, badge.warning);
    painter->setFont(font);
    const int width = painter->fontMetrics().horizontalAdvance(badge.text) + 12;
    const int height = painter->fontMetrics().height() + 4;
    const QRect rect(left, middle - height / 2, width, height);
    painter->setPen(Qt::NoPen);
    painter->setBrush(badge.warning ? QColor(0xf5, 0x9e, 0x0b, 60) : palette.color(QPalette::Button));
    painter->drawRoundedRect(rect, 3, 3);
    painter->setPen(badge.warning ? QColor(0xd9, 0x77, 0x06) : palette.color(QPalette::PlaceholderText));
    painter->drawText(rect, Qt::AlignCenter, badge.text);
    // Callers go on measuring and drawing with the painter's font, so the base font is put back.
    // The pen is not restored.
    painter->setFont(base);
    return width;
}

void paintMissingBadge(QPainter* painter, const QRect& at, const QFont& base, const QPalette& palette) {
    const HomeMediaDelegate::Badge missing{QStringLiteral("Missing"), true};
    // paintBadge wants a middle line, so half the badge's height is added to put its top edge at
    // at.top(): a font height of 12 makes a badge of 16, centred 8 below.
    paintBadge(painter, missing, at.right() - badgeWidth(missing, base),
               at.top() + (QFontMetrics(badgeFont(base, true)).height() + 4) / 2, base, palette);
}

// The width paintAttentionChips takes for `flags`: a side per chip and a
// quarter of one between them.
double paintedAttentionWidth(const AttentionFlags& flags, double side, const AppPalette& palette) {
    // The looks are built only to be counted. Two chips with a side of 14 take 28 plus one gap of
    // 3.5, so 31.5.
    const auto count = double(attentionChipLooks(flags, 1, palette).size());
    return count <= 0 ? 0 : count * side + (count - 1) * side / 4;
}

// Room for the row's "More" button at its right end.
constexpr int kRowMoreWidth = 34;

}  // namespace

// Rounds up, so that a tile does not get wider than tileMaxWidth until the limit of 64 columns is
// reached. If that maximum were 200, 900 available pixels would give 1099 / 200 = 5 columns of
// 180. A view still too narrow for its padding gets one column.
int HomeMediaGalleryMetrics::columnsFor(int contentWidth) {
    const int available = contentWidth - 2 * padding;
    if (available <= 0) return 1;
    return std::clamp((available + tileMaxWidth - 1) / tileMaxWidth, 1, 64);
}

QIcon homeMediaKindIcon(const QString& kind) {
    if (kind == u"Image") return appIcon(QStringLiteral("picture"));
    if (kind == u"HomeVideo") return appIcon(QStringLiteral("movie"));
    if (kind == u"Music") return appIcon(QStringLiteral("media"));
    // Kinds other than the three above share this icon.
    return appIcon(QStringLiteral("report"));
}

HomeMediaModel::HomeMediaModel(QObject* parent) : QAbstractListModel(parent) {}

// Replaces the whole content inside one model reset. Pointers handed out earlier by itemsAt,
// headerItems or itemAt point into the old list and must not be used afterwards.
void HomeMediaModel::show(std::vector<LibraryMediaItem> visible, std::vector<HomeMediaGroupSection> groups,
                          const QSet<QString>& folded, bool gallery, const QString& kind) {
    beginResetModel();
    visible_ = std::move(visible);
    groups_ = std::move(groups);
    folded_ = folded;
    kind_ = kind;
    gallery_ = gallery;
    rebuild();
    endResetModel();
}

// Takes a new number of tiles per line, held between 1 and 64.
void HomeMediaModel::setColumns(int columns) {
    columns = std::clamp(columns, 1, 64);
    // A resize that leaves the number of columns as it was costs no reset.
    if (columns == columns_) return;
    columns_ = columns;
    // List rows do not depend on the columns; the stored number is used when show next builds a
    // gallery.
    if (!gallery_) return;
    beginResetModel();
    rebuild();
    endResetModel();
}

// Rebuilds entries_ as {group, first item, item count}, where a first item of -1 marks a header. A
// labelled group of 7 items in 3 columns gives {g, -1, 0}, {g, 0, 3}, {g, 3, 3} and {g, 6, 1}.
// Callers wrap it in a model reset, since the row numbers change.
void HomeMediaModel::rebuild() {
    entries_.clear();
    const int perEntry = gallery_ ? columns_ : 1;
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        const HomeMediaGroupSection& group = groups_[static_cast<size_t>(g)];
        const bool labelled = !group.label.isEmpty();
        if (labelled) entries_.push_back({g, -1, 0});
        // The one group without a label is never folded.
        if (labelled && folded_.contains(group.key)) continue;
        const int count = static_cast<int>(group.items.size());
        // The last line takes what is left over. The step must be at least 1 or the loop would not
        // end, which is why setColumns clamps its value.
        for (int first = 0; first < count; first += perEntry) entries_.push_back({g, first, std::min(perEntry, count - first)});
    }
}

void HomeMediaModel::setAttentionPaths(QSet<QString> audio, QSet<QString> compress) {
    audioFlagged_ = std::move(audio);
    shrinkable_ = std::move(compress);
    // The badges are not part of the row structure, so announcing changed data is enough and no
    // reset is needed.
    selectionChanged();
}

AttentionFlags HomeMediaModel::attentionOf(const QString& path) const {
    AttentionFlags flags;
    flags.audio = audioFlagged_.contains(path) ? 1 : 0;
    flags.compress = shrinkable_.contains(path) ? 1 : 0;
    return flags;
}

// Tells the view that every row changed, whichever item it was, so that check marks and badges are
// painted again. With no entries there is no valid index to name, and nothing is sent.
void HomeMediaModel::selectionChanged() {
    if (!entries_.empty()) Q_EMIT dataChanged(index(0), index(static_cast<int>(entries_.size()) - 1));
}

int HomeMediaModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

// The items of one row: one in the list, up to a full line in the gallery, none for a header or a
// row out of range. The pointers hold until the next call to show.
std::vector<const LibraryMediaItem*> HomeMediaModel::itemsAt(int row) const {
    std::vector<const LibraryMediaItem*> items;
    if (row < 0 || row >= static_cast<int>(entries_.size())) return items;
    const Entry& entry = entries_[static_cast<size_t>(row)];
    const HomeMediaGroupSection& group = groups_[static_cast<size_t>(entry.group)];
    // A header's first is -1, so the loop does not start for it. Each position goes through two
    // lists: the group's items give the index into visible_.
    for (int i = entry.first; entry.first >= 0 && i < entry.first + entry.count; ++i)
        items.push_back(&visible_[static_cast<size_t>(group.items[static_cast<size_t>(i)])]);
    return items;
}

// The first items of a header's group, at most `count`. They come from the group and not from the
// entries, so a folded group still has them. Rows that are not headers give none.
std::vector<const LibraryMediaItem*> HomeMediaModel::headerItems(int row, int count) const {
    std::vector<const LibraryMediaItem*> items;
    if (row < 0 || row >= static_cast<int>(entries_.size())) return items;
    const Entry& entry = entries_[static_cast<size_t>(row)];
    if (entry.first >= 0) return items;
    const HomeMediaGroupSection& group = groups_[static_cast<size_t>(entry.group)];
    for (int i = 0; i < count && i < static_cast<int>(group.items.size()); ++i)
        items.push_back(&visible_[static_cast<size_t>(group.items[static_cast<size_t>(i)])]);
    return items;
}

// In the gallery this is only the first tile of the line; use itemsAt for the others.
const LibraryMediaItem* HomeMediaModel::itemAt(int row) const {
    const std::vector<const LibraryMediaItem*> items = itemsAt(row);
    return items.empty() ? nullptr : items.front();
}

// The first entry of a labelled group is its header, so a jump lands there. A group without any
// entry gives -1.
int HomeMediaModel::entryOfGroup(int group) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [group](const Entry& e) { return e.group == group; });
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

QVariant HomeMediaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.size())) return {};
    const Entry& entry = entries_[static_cast<size_t>(index.row())];
    const HomeMediaGroupSection& group = groups_[static_cast<size_t>(entry.group)];
    // Headers answer their own set of roles; the item roles, such as pathRole, come back empty for
    // them.
    if (entry.first < 0) {
        switch (role) {
        case Qt::DisplayRole: return group.label;
        case isHeaderRole: return true;
        case groupKeyRole: return group.key;
        case foldedRole: return folded_.contains(group.key);
        case detailRole: return homeMediaCountText(static_cast<int>(group.items.size()), kind_);
        // The delegate also reads this as the sign of a folder: only a header with a non-empty
        // tooltip gets the "⋯" button and its click area.
        case Qt::ToolTipRole: return group.folderPath.value_or(QString());
        default: return {};
        }
    }
    // itemAt cannot be null here, because rebuild makes item entries with at least one item. For a
    // line of tiles these roles describe its first tile only; the delegate gets the rest through
    // itemsAt.
    const LibraryMediaItem& item = *itemAt(index.row());
    switch (role) {
    case Qt::DisplayRole: return displayNameOrFileStem(item);
    case isHeaderRole: return false;
    case pathRole: return item.filePath;
    case Qt::CheckStateRole: return isSelected(item.filePath) ? Qt::Checked : Qt::Unchecked;
    case detailRole: return item.description.value_or(QString()).trimmed();
    case dateRole: return itemDateText(item);
    case sizeRole: return item.fileSize ? formatByteCount(*item.fileSize) : QString();
    case missingRole: return item.isMissing;
    case Qt::ToolTipRole: return item.displayPath.value_or(item.filePath);
    default: return {};
    }
}

HomeMediaDelegate::HomeMediaDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Where the check box sits: the upper left corner of a tile, or the vertical middle of a list row.
// In a row 54 high it starts 18 below the top.
QRect HomeMediaDelegate::checkRect(const QRect& cell, bool gallery) {
    return gallery ? QRect(cell.left() + 8, cell.top() + 8, 18, 18)
                   : QRect(cell.left() + 8, cell.top() + (cell.height() - 18) / 2, 18, 18);
}

// The rectangle of one tile in its line. The column width stays fractional until the end, so
// rounding does not add up: 1000 pixels in 3 columns put the left edges at 0, 333 and 666 past the
// padding. The spacing is taken from each cell's right and bottom.
QRect HomeMediaDelegate::tileCell(const QRect& entry, int columns, int column) {
    using M = HomeMediaGalleryMetrics;
    const double width = std::max(1.0, double(entry.width() - 2 * M::padding) / std::max(1, columns));
    const int left = entry.left() + M::padding + int(column * width);
    return {left, entry.top(), std::max(1, int(width) - M::spacing), entry.height() - M::spacing};
}

// The reverse of tileCell and bound to the same width formula. It gives -1 in the left padding,
// but it knows neither the gaps between tiles nor how many tiles the line has, so the caller must
// check both.
int HomeMediaDelegate::columnAt(const QRect& entry, int columns, int x) {
    using M = HomeMediaGalleryMetrics;
    const double width = std::max(1.0, double(entry.width() - 2 * M::padding) / std::max(1, columns));
    const double offset = x - entry.left() - M::padding;
    return offset < 0 ? -1 : int(offset / width);
}

QRect HomeMediaDelegate::moreRect(const QRect& header) {
    return {header.right() - 34, header.top() + (header.height() - 26) / 2, 26, 26};
}

// The button spans from 30 to 5 pixels before the row's right edge, within the room that
// kRowMoreWidth keeps free of text.
QRect HomeMediaDelegate::rowMoreRect(const QRect& row) {
    return {row.right() - 30, row.top() + (row.height() - 26) / 2, 26, 26};
}

// The badges in the order they are painted: "Missing" first, then resolution and duration. A value
// of nothing but spaces gives no badge.
std::vector<HomeMediaDelegate::Badge> HomeMediaDelegate::rowBadges(const LibraryMediaItem& item) {
    std::vector<Badge> badges;
    if (item.isMissing) badges.push_back({QStringLiteral("Missing"), true});
    for (const std::optional<QString>& known : {item.resolution, item.duration}) {
        const QString text = known.value_or(QString()).trimmed();
        if (!text.isEmpty()) badges.push_back({text, false});
    }
    return badges;
}

QSize HomeMediaDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // As wide as the view's viewport, so nothing scrolls sideways.
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const int width = view != nullptr ? view->viewport()->width() : 400;
    if (index.data(HomeMediaModel::isHeaderRole).toBool()) return {width, HomeMediaGalleryMetrics::headerHeight};
    const auto* model = qobject_cast<const HomeMediaModel*>(index.model());
    if (model != nullptr && model->gallery()) return {width, HomeMediaGalleryMetrics::tileHeight};
    // The thumbnail's 44 and 10 more make 54: paintRow insets the row by 2 at top and bottom,
    // which leaves 3 above and below the picture.
    return {width, kListThumb + 10};
}

void HomeMediaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The helpers change pen, brush and font freely; the matching restore keeps that from reaching
    // the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const auto* model = qobject_cast<const HomeMediaModel*>(index.model());
    // An index from another kind of model is also drawn as a header, since paintHeader can work
    // from roles alone.
    if (index.data(HomeMediaModel::isHeaderRole).toBool() || model == nullptr) {
        paintHeader(painter, option, index);
    } else if (model->gallery()) {
        // One index stands for a whole line of tiles, so each tile gets its own cell, selection
        // and badges here.
        const std::vector<const LibraryMediaItem*> items = model->itemsAt(index.row());
        for (int column = 0; column < static_cast<int>(items.size()); ++column)
            paintTile(painter, option, tileCell(option.rect, model->columns(), column), *items[size_t(column)],
                      model->isSelected(items[size_t(column)]->filePath),
                      model->attentionOf(items[size_t(column)]->filePath));
    } else if (const LibraryMediaItem* item = model->itemAt(index.row())) {
        paintRow(painter, option, *item, model->isSelected(item->filePath), model->attentionOf(item->filePath));
    }
    painter->restore();
}

void HomeMediaDelegate::paintHeader(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const QPalette& palette = option.palette;
    const QRect rect = option.rect.adjusted(2, 2, -2, -2);
    if (option.state & QStyle::State_MouseOver) painter->fillRect(rect, palette.color(QPalette::AlternateBase));
    QFont font = option.font;
    const bool folded = index.data(HomeMediaModel::foldedRole).toBool();
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(QRect(rect.left() + 8, rect.top(), 16, rect.height()), Qt::AlignVCenter,
                      folded ? QStringLiteral("▸") : QStringLiteral("▾"));
    // The group's first items as a stack of cards, the first on top.
    int stackWidth = 0;
    if (const auto* model = qobject_cast<const HomeMediaModel*>(index.model())) {
        const std::vector<const LibraryMediaItem*> items = model->headerItems(index.row(), 3);
        if (!items.empty()) {
            const ResponsiveScale scale = responsiveScaleOf(option.widget);
            const double side = scale.scaleByWidth(36);
            QList<QPixmap> cards;
            for (const LibraryMediaItem* item : items) {
                QPixmap picture = thumbnails_ != nullptr
                                      ? thumbnails_->picture(item->mediaType, item->filePath, int(std::ceil(side)))
                                      : QPixmap();
                // Without a thumbnail the kind's icon takes the card's place, so the stack keeps
                // its number of cards.
                if (picture.isNull()) picture = homeMediaKindIcon(item->mediaType).pixmap(int(std::ceil(side)));
                cards << picture;
            }
            // The stack is measured from the full option rectangle, because headerStackRect
            // applies the 2 pixel inset itself.
            const QRectF stack = headerStackRect(option.rect, side, int(items.size()));
            paintStackThumbnail(*painter, stack.topLeft(), cards, side, paletteOf(option.widget), scale,
                                painter->device() ? painter->device()->devicePixelRatioF() : 1.0);
            // The label is pushed right by the stack and a gap of 10; without items it starts
            // directly after the arrow's column.
            stackWidth = int(std::ceil(stack.width())) + 10;
        }
    }
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(palette.color(QPalette::Text));
    const QString count = index.data(HomeMediaModel::detailRole).toString();
    const bool folder = !index.data(Qt::ToolTipRole).toString().isEmpty();
    const int moreWidth = folder ? 36 : 0;
    const int countWidth = painter->fontMetrics().horizontalAdvance(count) + 16;
    // The label gives up the room of the arrow, the stack, the count and the button. In a folder
    // header 296 wide inside, without a stack and with a count 60 wide, it gets 296 - 36 - 76 - 36
    // = 148. It then ends at 176, and the count starts at 192.
    const QRect label(rect.left() + 28 + stackWidth, rect.top(), rect.width() - 36 - stackWidth - countWidth - moreWidth,
                      rect.height());
    painter->drawText(label, Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, label.width()));
    font.setBold(false);
    painter->setFont(font);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    // The count moves left by the button's room when there is one, so the two do not overlap.
    painter->drawText(rect.adjusted(0, 0, -8 - moreWidth, 0), Qt::AlignVCenter | Qt::AlignRight, count);
    if (folder) painter->drawText(moreRect(option.rect), Qt::AlignCenter, QStringLiteral("⋯"));
}

// Uses the same inset and the same 28 pixels for the arrow as paintHeader, so a change to one
// needs the other. center() names a pixel by its upper edge, and the 0.5 moves to the pixel's
// middle.
QRectF HomeMediaDelegate::headerStackRect(const QRect& header, double side, int items) {
    const QRect rect = header.adjusted(2, 2, -2, -2);
    const QSizeF size = stackThumbnailSize(items, side);
    return {QPointF(rect.left() + 28, rect.center().y() + 0.5 - size.height() / 2.0), size};
}

// Draws the item's picture, scaled into `square`, or its kind's icon in the colour `glyph`. `side`
// is the size asked of the thumbnails and may differ from the square's.
void HomeMediaDelegate::paintThumbnail(QPainter* painter, const QRect& square, int side, const LibraryMediaItem& item,
                                       const QColor& glyph) const {
    const QPixmap picture =
        thumbnails_ != nullptr ? thumbnails_->picture(item.mediaType, item.filePath, side) : QPixmap();
    if (!picture.isNull()) {
        painter->drawPixmap(square, picture);
        return;
    }
    const QIcon icon = homeMediaKindIcon(item.mediaType);
    // The icon takes four fifths of the square: 35 in a list thumbnail of 44.
    const int glyphSide = int(square.width() * 0.8);
    const QRect glyphRect(square.center().x() - glyphSide / 2, square.center().y() - glyphSide / 2, glyphSide,
                          glyphSide);
    QPixmap drawn = icon.pixmap(glyphRect.size());
    QPainter tint(&drawn);
    // SourceIn keeps the icon's transparency and replaces its colour, so the fill tints the shape
    // and not the whole rectangle.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(drawn.rect(), glyph);
    // Painting on the pixmap has to be finished before it is drawn elsewhere.
    tint.end();
    painter->drawPixmap(glyphRect, drawn);
}

void HomeMediaDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option, const LibraryMediaItem& item,
                                 bool checked, const AttentionFlags& flags) const {
    const QPalette& palette = option.palette;
    const QRect rect = option.rect.adjusted(2, 2, -2, -2);
    // The tint of a checked row takes precedence over the hover colour.
    if (checked) {
        QColor accent = palette.color(QPalette::Highlight);
        accent.setAlphaF(0.15F);
        painter->fillRect(rect, accent);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect, palette.color(QPalette::AlternateBase));
    }
    paintCheck(painter, checkRect(option.rect, false), checked, option);
    const QRect thumb(rect.left() + 34, rect.top() + (rect.height() - kListThumb) / 2, kListThumb, kListThumb);
    paintThumbnail(painter, thumb, kListThumb, item, palette.color(QPalette::PlaceholderText));
    painter->setPen(palette.color(QPalette::Text));
    const QString detail = item.description.value_or(QString()).trimmed();
    const int textLeft = thumb.right() + 10;
    // The right end holds 34 for the button and 150 for the columns: 78 for the date, 64 for the
    // size and 8 to spare.
    const int columnsLeft = rect.right() - kRowMoreWidth - 150;
    // With a description the name keeps to the top 26 pixels and the description goes below;
    // without one the name is centred in the whole height.
    const QRect text(textLeft, rect.top(), columnsLeft - 8 - textLeft, detail.isEmpty() ? rect.height() : 26);
    // The badges follow the name; the name gives way to them when the row is narrow.
    const std::vector<Badge> badges = rowBadges(item);
    int badgesWidth =
        flags.anySet() ? 6 + int(std::ceil(paintedAttentionWidth(flags, 14, paletteOf(option.widget)))) : 0;
    // The room for badges is added up before the name is shortened. In a text width of 300, badges
    // of 52 and 40 with their gaps of 6 leave 196 for the name.
    for (const Badge& badge : badges) badgesWidth += 6 + badgeWidth(badge, option.font);
    const QString name = painter->fontMetrics().elidedText(displayNameOrFileStem(item), Qt::ElideRight,
                                                           std::max(0, text.width() - badgesWidth));
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, name);
    // Measured from the name as shortened, so the badges follow the visible text directly. The
    // painter must still have the font the name was drawn with.
    int left = text.left() + painter->fontMetrics().horizontalAdvance(name);
    const int middle = text.center().y();
    // paintBadge returns the width it used, so `left` ends at the right edge of the last badge,
    // where the chips continue.
    for (const Badge& badge : badges) left += 6 + paintBadge(painter, badge, left + 6, middle, option.font, palette);
    if (flags.anySet()) paintAttentionChips(*painter, QPointF(left + 6, middle - 7), 14, flags, paletteOf(option.widget));
    if (!detail.isEmpty()) {
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(text.left(), text.bottom(), text.width(), rect.height() - 26), Qt::AlignTop,
                          painter->fontMetrics().elidedText(detail, Qt::ElideRight, text.width()));
    }
    painter->setPen(palette.color(QPalette::PlaceholderText));
    const QRect dateColumn(columnsLeft, rect.top(), 78, rect.height());
    painter->drawText(dateColumn, Qt::AlignVCenter, itemDateText(item));
    painter->drawText(QRect(columnsLeft + 78, rect.top(), 64, rect.height()), Qt::AlignVCenter | Qt::AlignRight,
                      item.fileSize ? formatByteCount(*item.fileSize) : QString());
    painter->drawText(rowMoreRect(option.rect), Qt::AlignCenter, QStringLiteral("⋯"));
    painter->setPen(palette.color(QPalette::Mid));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

void HomeMediaDelegate::paintTile(QPainter* painter, const QStyleOptionViewItem& option, const QRect& cell,
                                  const LibraryMediaItem& item, bool checked, const AttentionFlags& flags) const {
    const QPalette& palette = option.palette;
    // The view's hover state covers the whole index, which is a full line of tiles. The cursor's
    // position picks out the single tile.
    const bool hovered = option.widget != nullptr && cell.contains(option.widget->mapFromGlobal(QCursor::pos()));
    QColor background = Qt::transparent;
    if (checked) {
        background = palette.color(QPalette::Highlight);
        background.setAlphaF(0.15F);
    } else if (hovered) {
        background = palette.color(QPalette::AlternateBase);
    }
    painter->setBrush(background);
    painter->setPen(checked ? palette.color(QPalette::Highlight) : palette.color(QPalette::Mid));
    painter->drawRoundedRect(QRectF(cell).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    // Below the picture 45 pixels stay free: two caption lines of 18, a gap of 3 and the border of
    // 6.
    const QRect area = cell.adjusted(6, 6, -6, -6 - 2 * kCaptionHeight - 3);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(area), 4, 4);
    painter->fillPath(rounded, palette.color(QPalette::Button));
    const int side = std::min(area.width(), area.height());
    // center() rounds down for an even size, which the 1 makes up for: an area of 100 from 0 has
    // its centre at 49, and 49 - 50 + 1 starts the square at 0.
    const QRect square(area.center().x() - side / 2 + 1, area.center().y() - side / 2 + 1, side, side);
    // The rounded clip is for the picture alone; the restore lifts it before the check box and
    // badges are drawn.
    painter->save();
    painter->setClipPath(rounded);
    // The thumbnail is asked for at the largest tile size whatever the tile measures now, so a
    // resize does not change the size requested.
    paintThumbnail(painter, square, HomeMediaGalleryMetrics::tileMaxWidth, item, palette.color(QPalette::PlaceholderText));
    painter->restore();
    paintCheck(painter, checkRect(cell, true), checked, option);
    if (item.isMissing) paintMissingBadge(painter, area.adjusted(0, 6, -6, 0), option.font, palette);
    if (flags.anySet()) {
        // The badges on a small panel at the picture's lower right.
        const int count = (flags.audio != 0 ? 1 : 0) + (flags.compress != 0 ? 1 : 0);
        // Each chip takes 18, its 14 and a gap of 4, with 4 more for the left margin: one chip
        // makes a panel 22 wide, two make one of 40.
        const QRectF panel(area.right() - 8 - count * 18 - 4, area.bottom() - 8 - 22, count * 18 + 4, 22);
        QColor fill = palette.color(QPalette::Base);
        fill.setAlphaF(0.85F);
        painter->setBrush(fill);
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawRoundedRect(panel, 4, 4);
        paintAttentionChips(*painter, panel.topLeft() + QPointF(4, 4), 14, flags, paletteOf(option.widget));
    }
    painter->setPen(palette.color(QPalette::Text));
    const QRect caption(cell.left() + 8, area.bottom() + 4, cell.width() - 16, kCaptionHeight);
    painter->drawText(caption, Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(displayNameOrFileStem(item), Qt::ElideRight, caption.width()));
    QString under = itemDateText(item);
    // An item without a date shows its file extension on the second line.
    if (under.isEmpty()) under = item.extension;
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(caption.translated(0, kCaptionHeight), Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(under, Qt::ElideRight, caption.width()));
}

// Gives the painted "⋯" buttons their own tooltips, as they are not widgets. Elsewhere the base
// class shows the row's ToolTipRole.
bool HomeMediaDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
    if (index.data(HomeMediaModel::isHeaderRole).toBool() && !index.data(Qt::ToolTipRole).toString().isEmpty() &&
        moreRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Folder actions"), view);
        return true;
    }
    // Tiles have no such button, and itemAt is null for a header, so this concerns list rows only.
    const auto* media = qobject_cast<const HomeMediaModel*>(index.model());
    if (media != nullptr && !media->gallery() && media->itemAt(index.row()) != nullptr &&
        rowMoreRect(option.rect).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("More actions"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Turns a mouse release into one of the delegate's signals, by testing the point against the
// rectangles used for painting. Other events go to the base class.
bool HomeMediaDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (index.data(HomeMediaModel::isHeaderRole).toBool()) {
        const QString key = index.data(HomeMediaModel::groupKeyRole).toString();
        const QRect more = moreRect(option.rect);
        // The button is tested first because it lies inside the header, where a click anywhere
        // else counts as a click on the header itself.
        if (!index.data(Qt::ToolTipRole).toString().isEmpty() && more.contains(at)) {
            Q_EMIT headerMoreClicked(key, more.bottomLeft());
        } else {
            Q_EMIT headerClicked(key);
        }
        return true;
    }
    const auto* media = qobject_cast<const HomeMediaModel*>(model);
    if (media == nullptr) return false;
    const std::vector<const LibraryMediaItem*> items = media->itemsAt(index.row());
    const int column = media->gallery() ? columnAt(option.rect, media->columns(), at.x()) : 0;
    // The left padding and the empty places after a short last line hold no item; the click is
    // consumed without a signal.
    if (column < 0 || column >= static_cast<int>(items.size())) return true;
    const QRect cell = media->gallery() ? tileCell(option.rect, media->columns(), column) : option.rect;
    const QString path = items[size_t(column)]->filePath;
    // The box can be hit 4 pixels beyond its edges, so 18 becomes 26. It comes before the test of
    // the whole cell, which contains it and would otherwise open the item.
    if (checkRect(cell, media->gallery()).adjusted(-4, -4, 4, 4).contains(at)) {
        Q_EMIT checkToggled(path);
    } else if (!media->gallery() && rowMoreRect(cell).contains(at)) {
        // The signal carries the button's lower left corner in the coordinates of option.rect.
        Q_EMIT itemMoreClicked(path, rowMoreRect(cell).bottomLeft());
    } else if (cell.contains(at)) {
        // columnAt counts the gap after a tile as part of its column; this test leaves clicks in
        // the gaps without effect.
        Q_EMIT itemClicked(path);
    }
    return true;
}

}  // namespace vlx
