#pragma once

#include "app/yard/yard_list_frame.h"
#include "app/yard/yard_status_looks.h"

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QStyledItemDelegate>

namespace vlx {

class AppPalette;

// A status look's colour in the theme's palette.
QColor statusToneColour(StatusTone tone, const AppPalette& palette);
// The colour of a row's proposed name in the theme's palette.
QColor proposalToneColour(ProposalTone tone, const AppPalette& palette);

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
    // Where a row's texts sit inside `row`.
    struct Boxes {
        QRect original;
        QRect proposed;
        QRect status;
    };
    static Boxes boxesIn(const QRect& row);
    // The lines `text` takes in `width`, at most `maxLines`, the last one
    // holding the rest of the text elided: what a row shows of it.
    static QStringList shownLines(const QFont& font, const QString& text, int width, int maxLines);

    explicit YardRowDelegate(QWidget* view);

    void setRowHeight(int height) { rowHeight_ = height; }
    int rowHeight() const { return rowHeight_; }
    // The item whose names are shown by selectable labels over its row, so
    // its row paints them not (0: none).
    void setNamesShownAbove(qint64 id) { namesShownAbove_ = id; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QWidget* view_;
    int rowHeight_ = 72;
    qint64 namesShownAbove_ = 0;
};

}  // namespace vlx
