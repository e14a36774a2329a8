/*
 * Shows home media as a foldable grouped list or as a gallery of tiles. The model flattens groups
 * and items into rows, each a header or an item, and answers the delegate's questions through
 * roles. The delegate paints those rows and turns mouse releases into signals; it changes neither
 * selection nor folding itself. New content or folding reaches the rows through `show`, while a
 * changed selection only needs selectionChanged.
 */
#include "app/library/ui/home_media/home_media_model.h"

#include "app/core/formatters.h"
#include "app/library/roots/library_display_helpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace vlx {
namespace {

// Converted to local time before the day is taken: 23:30 UTC is already the next day at UTC+2. An
// item without a date gives an empty text.
QString itemDateText(const LibraryMediaItem& item) {
    const auto date = homeMediaDateOf(item);
    return date ? formatYmd(date->toLocalTime().date()) : QString();
}

// Only a picture of a check box in the current style; there is no child widget, so editorEvent has
// to find clicks on it by position.
void paintCheck(QPainter* painter, const QRect& rect, bool checked, const QStyleOptionViewItem& option) {
    QStyleOptionButton box;
    box.rect = rect;
    box.state = (checked ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_CheckBox, &box, painter, widget);
}

}  // namespace

HomeMediaModel::HomeMediaModel(QObject* parent) : QAbstractListModel(parent) {}

// Replaces the whole content. The item numbers in `groups` are indexes into `visible`, so the two
// must come from the same state. With labelled groups holding items 0, 1 and item 2, the second
// folded, the list rows are header, 0, 1, header; the gallery rows are 0, 1, 2.
void HomeMediaModel::show(std::vector<LibraryMediaItem> visible, std::vector<HomeMediaGroupSection> groups,
                          const QSet<QString>& folded, bool gallery, const QString& kind) {
    beginResetModel();
    visible_ = std::move(visible);
    groups_ = std::move(groups);
    folded_ = folded;
    kind_ = kind;
    entries_.clear();
    for (int g = 0; g < static_cast<int>(groups_.size()); ++g) {
        const HomeMediaGroupSection& group = groups_[static_cast<size_t>(g)];
        const bool labelled = !group.label.isEmpty();
        // An item of -1 marks a header row.
        if (labelled && !gallery) entries_.push_back({g, -1});
        // The gallery has no headers to unfold a group with, so it ignores folding; a group
        // without a label cannot be folded in the list either.
        if (!gallery && labelled && folded_.contains(group.key)) continue;
        for (const int item : group.items) entries_.push_back({g, item});
    }
    endResetModel();
}

// The selection is read through `isSelected_` and not stored in the rows, so views must be told to
// ask again. All rows are reported, and the rows themselves stay as they are. An empty model has
// no valid index to report.
void HomeMediaModel::selectionChanged() {
    if (!entries_.empty()) Q_EMIT dataChanged(index(0), index(static_cast<int>(entries_.size()) - 1));
}

int HomeMediaModel::rowCount(const QModelIndex& parent) const {
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

// Null for a header row or a row out of range. The pointer leads into `visible_` and must not be
// kept past the next `show`.
const LibraryMediaItem* HomeMediaModel::itemAt(int row) const {
    if (row < 0 || row >= static_cast<int>(entries_.size())) return nullptr;
    const Entry& entry = entries_[static_cast<size_t>(row)];
    return entry.item < 0 ? nullptr : &visible_[static_cast<size_t>(entry.item)];
}

QVariant HomeMediaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(entries_.size())) return {};
    const Entry& entry = entries_[static_cast<size_t>(index.row())];
    const HomeMediaGroupSection& group = groups_[static_cast<size_t>(entry.group)];
    if (entry.item < 0) {
        switch (role) {
        case Qt::DisplayRole: return group.label;
        case isHeaderRole: return true;
        case groupKeyRole: return group.key;
        case foldedRole: return folded_.contains(group.key);
        // Counts the group's items, not its visible rows, so a folded group still shows its full
        // number.
        case detailRole: return homeMediaCountText(static_cast<int>(group.items.size()), kind_);
        case Qt::ToolTipRole: return group.folderPath.value_or(QString());
        default: return {};
        }
    }
    const LibraryMediaItem& item = visible_[static_cast<size_t>(entry.item)];
    switch (role) {
    case Qt::DisplayRole: return displayNameOrFileStem(item);
    case isHeaderRole: return false;
    case pathRole: return item.filePath;
    // Without a selection callback everything reads as unchecked.
    case Qt::CheckStateRole: return isSelected_ && isSelected_(item.filePath) ? Qt::Checked : Qt::Unchecked;
    case detailRole: return item.description.value_or(QString()).trimmed();
    case dateRole: return itemDateText(item);
    case sizeRole: return item.fileSize ? formatByteCount(*item.fileSize) : QString();
    case missingRole: return item.isMissing;
    case Qt::ToolTipRole: return item.displayPath.value_or(item.filePath);
    default: return {};
    }
}

HomeMediaDelegate::HomeMediaDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// Painting and hit testing both use this, so the box is clicked where it is drawn. It expects the
// full entry rectangle, not the inset one used in paint; in a list row 48 high the box starts 15
// below the top.
QRect HomeMediaDelegate::checkRect(const QRect& entry, bool gallery) {
    return gallery ? QRect(entry.left() + 8, entry.top() + 8, 18, 18)
                   : QRect(entry.left() + 8, entry.top() + (entry.height() - 18) / 2, 18, 18);
}

QSize HomeMediaDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (gallery_) return tileSize();
    return {400, index.data(HomeMediaModel::isHeaderRole).toBool() ? 52 : 48};
}

// Three layouts share this method: header, gallery tile and list row. Each ends with its own
// `restore`, which any new early return needs too, or pen and font would leak into the next entry.
void HomeMediaDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    const QPalette& palette = option.palette;
    const QRect rect = option.rect.adjusted(2, 2, -2, -2);
    if (option.state & QStyle::State_MouseOver) painter->fillRect(rect, palette.color(QPalette::AlternateBase));
    QFont font = option.font;
    if (index.data(HomeMediaModel::isHeaderRole).toBool()) {
        const bool folded = index.data(HomeMediaModel::foldedRole).toBool();
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(rect.left() + 8, rect.top(), 16, rect.height()), Qt::AlignVCenter,
                          folded ? QStringLiteral("▸") : QStringLiteral("▾"));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::Text));
        const QString count = index.data(HomeMediaModel::detailRole).toString();
        const int countWidth = painter->fontMetrics().horizontalAdvance(count) + 16;
        // The label gets what the arrow and the count leave. With a rect 396 wide and a count of
        // 60, countWidth is 76 and the label 284 wide; it ends at 312, and the count starts at
        // 328.
        const QRect label(rect.left() + 28, rect.top(), rect.width() - 36 - countWidth, rect.height());
        painter->drawText(label, Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, label.width()));
        font.setBold(false);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(rect.adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, count);
        painter->restore();
        return;
    }
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    const QString name = index.data().toString();
    if (gallery_) {
        painter->setPen(palette.color(QPalette::Mid));
        painter->drawRoundedRect(rect, 6, 6);
        // The 52 below the picture hold a gap of 4 and two text lines of 20, with 8 to spare.
        const QRect picture = rect.adjusted(6, 6, -6, -52);
        painter->fillRect(picture, palette.color(QPalette::Button));
        // Drawn after the picture area is filled, because the box lies on its top left corner.
        paintCheck(painter, checkRect(option.rect, true), checked, option);
        painter->setPen(palette.color(QPalette::Text));
        const QRect caption(rect.left() + 8, picture.bottom() + 4, rect.width() - 16, 20);
        painter->drawText(caption, Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(name, Qt::ElideRight, caption.width()));
        QString under = index.data(HomeMediaModel::dateRole).toString();
        // A tile without a date shows the ending of the tooltip path instead, such as "mp4" for
        // "clip.mp4".
        if (under.isEmpty()) under = index.model()->data(index, Qt::ToolTipRole).toString().section(u'.', -1);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(caption.translated(0, 20), Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(under, Qt::ElideRight, caption.width()));
        if (index.data(HomeMediaModel::missingRole).toBool())
            painter->drawText(picture.adjusted(0, 6, -6, 0), Qt::AlignTop | Qt::AlignRight, QStringLiteral("Missing"));
        painter->restore();
        return;
    }
    paintCheck(painter, checkRect(option.rect, false), checked, option);
    painter->setPen(palette.color(QPalette::Text));
    const QString detail = index.data(HomeMediaModel::detailRole).toString();
    // Leaves 36 on the left for the check box and 150 on the right for date and size. Without a
    // detail the name is centred in the full height; otherwise it takes the upper 24 and the
    // detail the rest.
    const QRect text(rect.left() + 36, rect.top(), rect.width() - 36 - 150, detail.isEmpty() ? rect.height() : 24);
    painter->drawText(text, Qt::AlignVCenter, painter->fontMetrics().elidedText(name, Qt::ElideRight, text.width()));
    if (!detail.isEmpty()) {
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(QRect(text.left(), text.bottom(), text.width(), rect.height() - 24), Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(detail, Qt::ElideRight, text.width()));
    }
    painter->setPen(palette.color(QPalette::PlaceholderText));
    // The date is 78 wide and ends where the size column begins, 72 from the right edge; the size
    // is 64 wide, which leaves a margin of 8.
    const QRect dateColumn(rect.right() - 150, rect.top(), 78, rect.height());
    painter->drawText(dateColumn, Qt::AlignVCenter, index.data(HomeMediaModel::dateRole).toString());
    painter->drawText(QRect(rect.right() - 72, rect.top(), 64, rect.height()), Qt::AlignVCenter | Qt::AlignRight,
                      index.data(HomeMediaModel::sizeRole).toString());
    if (index.data(HomeMediaModel::missingRole).toBool())
        painter->drawText(QRect(dateColumn.left() - 64, rect.top(), 60, rect.height()), Qt::AlignVCenter,
                          QStringLiteral("Missing"));
    painter->setPen(palette.color(QPalette::Mid));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

// Acts on the release only and passes other events to the base class. A header emits its group
// key, an item its path, and the receiver decides what changes. Returning true marks the release
// as handled.
bool HomeMediaDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return QStyledItemDelegate::editorEvent(event, model, option, index);
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    if (index.data(HomeMediaModel::isHeaderRole).toBool()) {
        Q_EMIT headerClicked(index.data(HomeMediaModel::groupKeyRole).toString());
        return true;
    }
    const QString path = index.data(HomeMediaModel::pathRole).toString();
    // The target is 4 larger on each side than the box, so the 18 wide box takes clicks in a
    // square of 26; a release elsewhere on the entry counts as a click on the item.
    if (checkRect(option.rect, gallery_).adjusted(-4, -4, 4, 4).contains(at)) {
        Q_EMIT checkToggled(path);
    } else {
        Q_EMIT itemClicked(path);
    }
    return true;
}

}  // namespace vlx
