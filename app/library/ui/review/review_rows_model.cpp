/*
 * Presents review groups and items as one flat list, with the fold state already worked into the
 * rows it is given. setRows replaces the whole list, and data builds the texts from a row on
 * demand. Since row numbers do not survive a replacement, identity and rowOfIdentity serve to find
 * a row again. The delegate reads InGroupRole to indent the items of a group.
 */
#include "app/library/ui/review/review_rows_model.h"

#include <QFont>

namespace vlx {
namespace {

// Names each reason once, in priority order and not in item order. If the first item has only the
// second reason and another item has the first, the first reason still leads.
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

// File name first, then a line of details if there are any, then one bullet per reason. An item
// inside a group leaves out its display name and the film mark.
QString itemText(const ReviewRow& row) {
    const ReviewItem& item = row.item;
    QStringList parts;
    if (!row.inGroup) parts << reviewDisplayName(item);
    if (const auto code = reviewEpisodeCode(item)) parts << *code;
    if (!row.inGroup && item.section == ReviewSection::movies) parts << QStringLiteral("Film");
    QStringList lines{item.fileName};
    if (!parts.isEmpty()) lines << parts.join(QStringLiteral(" · "));
    for (ReviewReason reason : kReviewReasonPriority) {
        if (item.has(reason)) lines << QStringLiteral("• ") + reviewReasonSentence(reason, item.decisionDetail);
    }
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

// The prefixes keep a group key from matching an item, and the section keeps equal paths in two
// sections apart.
QString ReviewRow::identity() const {
    if (kind == Kind::header) return QStringLiteral("group:") + group.key;
    return QStringLiteral("item:") + reviewSectionName(item.section) + u':' + item.path;
}

// The reset makes indexes and pointers from rowAt invalid, so take an identity beforehand to find
// a row again.
void ReviewRowsModel::setRows(std::vector<ReviewRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const ReviewRow* ReviewRowsModel::rowAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(row)] : nullptr;
}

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
    // An invalid index has row -1, for which rowAt gives null.
    const ReviewRow* row = rowAt(index.row());
    if (row == nullptr) return {};
    const bool header = row->kind == ReviewRow::Kind::header;
    switch (role) {
        case Qt::DisplayRole:
            return header ? headerText(*row) : itemText(*row);
        case Qt::CheckStateRole:
            return row->check;
        case Qt::ToolTipRole:
            if (header)
                return row->open ? QStringLiteral("Fold this group") : QStringLiteral("Show what is in this group");
            return row->item.displayPath.value_or(row->item.path);
        case Qt::FontRole: {
            QFont font;
            font.setBold(header);
            return font;
        }
        case PathRole:
            return header ? QString() : row->item.path;
        case InGroupRole:
            return row->inGroup;
        default:
            return {};
    }
}

void ReviewRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Works on a copy, as the option is const; moving the left edge narrows the row and leaves its
    // right edge in place.
    QStyleOptionViewItem shifted = option;
    if (index.data(ReviewRowsModel::InGroupRole).toBool()) shifted.rect.adjust(ReviewRowsModel::kIndent, 0, 0, 0);
    QStyledItemDelegate::paint(painter, shifted, index);
}

}  // namespace vlx
