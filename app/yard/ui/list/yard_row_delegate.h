#pragma once

#include "app/yard/yard_status_looks.h"

#include <QColor>
#include <QStyledItemDelegate>

namespace vlx {

class AppPalette;

// A status look's colour in the theme's palette.
QColor statusToneColour(StatusTone tone, const AppPalette& palette);

// Paints one Yard row at the list's one fixed height: the tick box, the
// original name, the proposed name with its note and the status badge, in the
// column widths 3 : 3 : 2 after the tick box.
class YardRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The width of the tick-box zone; a press there toggles the row.
    static constexpr int kCheckZone = 34;

    // The parts of a row, left to right.
    enum class Column { CheckBox, Original, Proposed, Status };
    // The part of a row `width` wide under `x`, by the widths it is painted with.
    static Column columnAt(int x, int width);

    explicit YardRowDelegate(QWidget* view);

    void setRowHeight(int height) { rowHeight_ = height; }
    int rowHeight() const { return rowHeight_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QWidget* view_;
    int rowHeight_ = 72;
};

}  // namespace vlx
