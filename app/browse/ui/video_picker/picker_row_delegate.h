#pragma once

#include <QStyledItemDelegate>

namespace vlx {

// Draws the picker's rows: group headers (chevron, bold label, counter and a
// "Select all"/"Unselect" link at the end), season headers indented under
// them, and item rows with a tick box, tinted with the accent colour while
// selected. Clicks leave as signals: a click on a header's link, or anywhere
// else on a row.
class PickerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Where a header's link sits in its row.
    static QRect linkArea(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void rowClicked(int row);
    void linkClicked(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    void paintHeader(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     bool season) const;
    void paintItem(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace vlx
