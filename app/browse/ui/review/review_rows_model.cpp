/*
 * Turns the review list's rows into text, icons and tooltips, and paints them by hand in a list
 * view. The model keeps one flat vector in which headers and items are both rows, and the delegate
 * reads those rows straight from the model by row number. An item's height, its painted lines and
 * the place of its copy button all follow from the same list of text lines, so these must change
 * together. Painting and press lookup likewise share one button layout. Nothing here acts on a
 * press: the delegate only tells which part of the row was hit.
 */
#include "app/browse/ui/review/review_rows_model.h"

#include "app/core/formatters.h"
#include "app/ui_kit/app_palette.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/path_display.h"
#include "app/ui_kit/ui_scope.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace vlx {
namespace {

// Names each reason once, in priority order, however many items have it. With the priority A, B, C
// and two items that have C and A+C, the result is "A · C".
QString reasonsOfGroup(const ReviewGroup& group) {
    QStringList labels;
    for (ReviewReason reason : kReviewReasonPriority) {
        for (const ReviewItem& item : group.items) {
            if (item.has(reason)) {
                labels << reviewReasonShortText(reason);
                break;
            }
        }
    }
    return labels.join(QStringLiteral(" · "));
}

// The free space in pixels at a row's edges. The height, the check box, the buttons and the text
// all count from it, so one value keeps them aligned.
constexpr int kPadding = 6;

// The lines of an item row after its file name, each with its colour role.
struct RowLine {
    QString text;
    enum class Tone { secondary, warning, muted } tone = Tone::secondary;
};

std::vector<RowLine> itemLines(const ReviewRow& row) {
    const ReviewItem& item = row.item;
    std::vector<RowLine> lines;
    QStringList parts;
    // A row inside a group leaves out the name and the film mark. If it has no episode code
    // either, the sub-line is dropped altogether rather than left blank.
    if (!row.inGroup) parts << reviewDisplayName(item);
    if (const auto code = reviewEpisodeCode(item)) parts << *code;
    if (!row.inGroup && item.section == ReviewSection::movies) parts << QStringLiteral("Film");
    if (!parts.isEmpty()) lines.push_back({parts.join(QStringLiteral(" · "))});
    for (ReviewReason reason : kReviewReasonPriority) {
        if (item.has(reason))
            lines.push_back(
                {QStringLiteral("• ") + reviewReasonSentence(reason, item.decisionDetail), RowLine::Tone::warning});
    }
    // The whole path is the row's tooltip.
    QString path = shortenPathForDisplay(item.displayPath.value_or(item.path));
    if (item.size) path += QStringLiteral(" · ") + formatByteSize(*item.size);
    lines.push_back({path, RowLine::Tone::muted});
    return lines;
}

// Centres a 16 pixel box on the first text line. With a line height of 20, the box starts 6 + 2 =
// 8 pixels below the row's top; in a group its left edge is 22 + 6 = 28 pixels in.
QRect checkRect(const QRect& rect, bool inGroup, int lineHeight) {
    const int left = rect.left() + (inGroup ? ReviewRowsModel::kIndent : 0) + kPadding;
    return {left, rect.top() + kPadding + (lineHeight - 16) / 2, 16, 16};
}

QString itemText(const ReviewRow& row) {
    QStringList lines{row.item.fileName};
    for (const RowLine& line : itemLines(row)) lines << line.text;
    return lines.join(u'\n');
}

QString headerText(const ReviewRow& row) {
    const QString chevron = row.open ? QStringLiteral("▾") : QStringLiteral("▸");
    return QStringLiteral("%1 %2 — %3 items\n%4")
        .arg(chevron, row.group.label)
        .arg(row.group.items.size())
        .arg(reasonsOfGroup(row.group));
}

}  // namespace

// Stays the same when the rows are rebuilt, as long as the key or the section and path do. The
// prefix keeps a group apart from an item, and the section keeps two items with one path apart.
QString ReviewRow::identity() const {
    if (kind == Kind::header) return QStringLiteral("group:") + group.key;
    return QStringLiteral("item:") + reviewSectionName(item.section) + u':' + item.path;
}

// The reset makes views drop their indexes, and pointers from `rowAt` are dead afterwards. A
// caller that wants the same row again has to keep its identity and look it up.
void ReviewRowsModel::setRows(std::vector<ReviewRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Out of range gives null rather than an error. An invalid model index has row -1, so callers can
// pass `index.row()` on without checking the index first.
const ReviewRow* ReviewRowsModel::rowAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(row)] : nullptr;
}

// Walks the rows from the top and builds an identity string for each until one matches, so the
// cost grows with the list. Returns -1 when the row is gone.
int ReviewRowsModel::rowOfIdentity(const QString& identity) const {
    for (size_t index = 0; index < rows_.size(); ++index) {
        if (rows_[index].identity() == identity) return static_cast<int>(index);
    }
    return -1;
}

int ReviewRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ReviewRowsModel::data(const QModelIndex& index, int role) const {
    const ReviewRow* row = rowAt(index.row());
    if (row == nullptr) return {};
    const bool header = row->kind == ReviewRow::Kind::header;
    switch (role) {
        case Qt::DisplayRole:
            return header ? headerText(*row) : itemText(*row);
        case Qt::CheckStateRole:
            return row->check;
        case Qt::DecorationRole: {
            // A group header, and an item outside a group, say by their icon whether they are TV or film.
            if (!header && row->inGroup) return {};
            // A header's own `item` is left unset and an item's `group` likewise, so the section
            // has to come from the member that fits the row's kind.
            const ReviewSection section = header ? row->group.section : row->item.section;
            return appIcon(section == ReviewSection::tv ? QStringLiteral("tv") : QStringLiteral("movie"));
        }
        case Qt::ToolTipRole:
            if (header)
                return row->open ? QStringLiteral("Fold this group") : QStringLiteral("Show what is in this group");
            return row->item.displayPath.value_or(row->item.path);
        case Qt::FontRole: {
            QFont font;
            font.setBold(header);
            return font;
        }
        default:
            return {};
    }
}

// The model is held by reference and must outlive any use of the delegate. The view is the
// delegate's parent and also supplies the style, palette and font, so it must not be null.
ReviewRowDelegate::ReviewRowDelegate(const ReviewRowsModel& rows, QWidget* view)
    : QStyledItemDelegate(view), rows_(rows), view_(view) {}

// Lays the buttons out from the right edge leftwards. Painting and press lookup both come here, so
// a press matches what is drawn as long as both pass metrics of the same font.
ReviewRowDelegate::Buttons ReviewRowDelegate::buttonsIn(const ReviewRow& row, const QRect& rect,
                                                        const QFontMetrics& metrics) const {
    const int height = metrics.height() + 8;
    const int folderWidth = metrics.horizontalAdvance(QStringLiteral("Open folder")) + 20;
    const int openWidth = metrics.horizontalAdvance(QStringLiteral("Open")) + 20;
    const int copyWidth = metrics.horizontalAdvance(QStringLiteral("Copy path")) + 12;
    const int top = rect.top() + kPadding;
    Buttons buttons;
    buttons.folder = QRect(rect.right() - kPadding - folderWidth, top, folderWidth, height);
    // With the row's right edge at 799, a 100 wide folder button starts at 693, and a 50 wide
    // "Open" at 693 - 6 - 50 = 637.
    buttons.open = QRect(buttons.folder.left() - 6 - openWidth, top, openWidth, height);
    // The path is the last line, below the buttons above: every item has a reason line.
    const int pathLine = static_cast<int>(itemLines(row).size());
    buttons.copyPath =
        QRect(rect.right() - kPadding - copyWidth, top + pathLine * metrics.height(), copyWidth, metrics.height());
    return buttons;
}

ReviewRowSpot ReviewRowDelegate::spotAt(int row, const QRect& rect, const QPoint& point) const {
    const ReviewRow* each = rows_.rowAt(row);
    if (each == nullptr) return ReviewRowSpot::body;
    // Only x is compared, so the whole height of the row's left end counts as the check box,
    // indent included. For a grouped row at x = 0 the zone ends at 22 + 30 = 52, well past the
    // drawn box, which makes it easier to hit.
    const int checkEnd = rect.left() + (each->inGroup ? ReviewRowsModel::kIndent : 0) + ReviewRowsModel::kCheckZone;
    if (point.x() < checkEnd) return ReviewRowSpot::checkBox;
    if (each->kind == ReviewRow::Kind::item) {
        const Buttons buttons = buttonsIn(*each, rect, view_->fontMetrics());
        if (buttons.open.contains(point)) return ReviewRowSpot::openButton;
        if (buttons.folder.contains(point)) return ReviewRowSpot::folderButton;
        if (buttons.copyPath.contains(point)) return ReviewRowSpot::copyPathButton;
    }
    return ReviewRowSpot::body;
}

QSize ReviewRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ReviewRow* row = rows_.rowAt(index.row());
    const int lineHeight = option.fontMetrics.height();
    // Rows take the list's width; long texts are cut, never scrolled sideways.
    if (row == nullptr) return {1, lineHeight};
    // A header has its title and its reasons. An item with a sub-line, two reasons and a path has
    // 1 + 4 = 5 lines; at a line height of 16 that is 5 * 16 + 12 = 92 pixels.
    const int lines = row->kind == ReviewRow::Kind::header ? 2 : 1 + static_cast<int>(itemLines(*row).size());
    return {1, lines * lineHeight + 2 * kPadding};
}

void ReviewRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const ReviewRow* row = rows_.rowAt(index.row());
    if (row == nullptr) return;
    const AppPalette palette = paletteOf(view_);
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Only the panel behind the row is left to the style, with the view's selection and hover
    // state. The text and the check mark are taken out of the copy because they are painted below.
    background.text.clear();
    background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    QStyle* style = view_->style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, view_);

    painter->save();
    const QFontMetrics metrics = option.fontMetrics;
    const int lineHeight = metrics.height();
    QStyleOptionButton check;
    // Fills in the view's own rectangle and state, so both have to be set after this call, not
    // before.
    check.initFrom(view_);
    check.rect = checkRect(option.rect, row->inGroup, lineHeight);
    check.state = QStyle::State_Enabled | (row->check == Qt::Checked            ? QStyle::State_On
                                           : row->check == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                                : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, view_);

    // Text begins exactly where the check zone of `spotAt` ends, so a press on the text never
    // counts as a tick.
    const int left = option.rect.left() + (row->inGroup ? ReviewRowsModel::kIndent : 0) + ReviewRowsModel::kCheckZone;
    int right = option.rect.right() - kPadding;
    if (row->kind == ReviewRow::Kind::item) {
        const Buttons buttons = buttonsIn(*row, option.rect, metrics);
        for (const auto& [rect, label] :
             {std::pair{buttons.open, QStringLiteral("Open")}, std::pair{buttons.folder, QStringLiteral("Open folder")},
              std::pair{buttons.copyPath, QStringLiteral("Copy path")}}) {
            QStyleOptionButton button;
            button.initFrom(view_);
            button.rect = rect;
            button.text = label;
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            style->drawControl(QStyle::CE_PushButton, &button, painter, view_);
        }
        // Applies to every line of the item, also those below the buttons, so texts end at one
        // common edge and the path stays clear of "Copy path".
        right = buttons.open.left() - 8;
    }
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // Draws one line at a fixed slot counted from the row's top. The text is cut with the metrics
    // of the font just set, since bold is wider than the row's normal font, and in the middle, so
    // that a path keeps its start and its file name.
    const auto drawLine = [&](int line, const QString& text, const QColor& colour, bool bold, bool withIcon = false) {
        QFont font = option.font;
        font.setBold(bold);
        painter->setFont(font);
        painter->setPen(colour);
        int start = left;
        const int top = option.rect.top() + kPadding + line * lineHeight;
        if (withIcon && !icon.isNull()) {
            const int size = lineHeight - 2;
            icon.paint(painter, QRect(start, top + 1, size, size));
            start += size + 4;
        }
        const QRect place(start, top, right - start, lineHeight);
        painter->drawText(place, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideMiddle, place.width()));
    };
    if (row->kind == ReviewRow::Kind::header) {
        drawLine(0,
                 QStringLiteral("%1 %2 — %3 items")
                     .arg(row->open ? QStringLiteral("▾") : QStringLiteral("▸"), row->group.label)
                     .arg(row->group.items.size()),
                 palette.textPrimaryColor(), true, true);
        drawLine(1, reasonsOfGroup(row->group), palette.contrastWarningColor(), false);
    } else {
        drawLine(0, row->item.fileName, palette.textPrimaryColor(), true);
        int line = 1;
        // The lines must be drawn in the order `itemLines` gives them, without skipping one, or
        // the path would no longer sit beside its copy button.
        for (const RowLine& each : itemLines(*row)) {
            const QColor colour = each.tone == RowLine::Tone::warning ? palette.contrastWarningColor()
                                  : each.tone == RowLine::Tone::muted ? palette.textMutedColor()
                                                                      : palette.textSecondaryColor();
            // The icon leads the sub-line, which only an item outside a group has before its reasons.
            drawLine(line, each.text, colour, false, line == 1 && each.tone == RowLine::Tone::secondary);
            ++line;
        }
    }
    painter->restore();
}

}  // namespace vlx
