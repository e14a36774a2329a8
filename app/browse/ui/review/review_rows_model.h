#pragma once

#include "app/browse/review/review_filter.h"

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

// Where a press on a row landed.
enum class ReviewRowSpot { checkBox, body, openButton, folderButton, copyPathButton };

// Draws the rows: an item's check box, its file name in bold, the show, film
// and episode code, its reasons in the warning colour, the path with the
// size, and its "Open" and "Open folder" buttons at the right end; a group's
// three-state check box, fold chevron, label, count and reasons. Rows inside
// a group are indented.
class ReviewRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    ReviewRowDelegate(const ReviewRowsModel& rows, QWidget* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The part of row `row` (drawn in `rect`) at `point`.
    ReviewRowSpot spotAt(int row, const QRect& rect, const QPoint& point) const;

private:
    struct Buttons {
        QRect open;
        QRect folder;
        QRect copyPath;  // at the right end of the path line
    };
    Buttons buttonsIn(const ReviewRow& row, const QRect& rect, const QFontMetrics& metrics) const;

    const ReviewRowsModel& rows_;
    QWidget* view_;
};

}  // namespace vlx
