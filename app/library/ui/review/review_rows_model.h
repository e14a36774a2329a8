#pragma once

#include "app/library/review/review_filter.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace vlx {

// One row of the review list: an item, or the header of a group of two or
// more items.
struct ReviewRow {
    enum class Kind { item, header };
    Kind kind = Kind::item;
    ReviewItem item;       // item rows
    ReviewGroup group;     // header rows
    bool open = false;     // header rows: the group's items are listed
    bool inGroup = false;  // item rows: indented under a header
    Qt::CheckState check = Qt::Unchecked;

    // "item:<section>:<path>" or "group:<key>".
    QString identity() const;
};

// The rows of the review list, built whole on every change of the page; the
// view asks for them by index as they scroll into sight.
class ReviewRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    static constexpr int kIndent = 22;
    // The width of the check box at the start of a row (after its indent).
    static constexpr int kCheckZone = 30;
    enum Role { PathRole = Qt::UserRole + 1, InGroupRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<ReviewRow> rows);
    const std::vector<ReviewRow>& rows() const { return rows_; }
    const ReviewRow* rowAt(int row) const;
    int rowOfIdentity(const QString& identity) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<ReviewRow> rows_;
};

// Draws rows inside a group indented.
class ReviewRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace vlx
