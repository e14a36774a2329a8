#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPoint>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <optional>

namespace vlx {

class SwitchingYardState;
class YardListModel;
class YardRowDelegate;
class YardScreenActions;

// The Yard's rows: a press picks, toggles or extends the ticked items, a drag
// ticks the rows it passes over (scrolling near the edges), a right click
// opens the row's menu. The rows have one fixed height, so a pointer maps to
// its row by division and only the rows on screen are painted. The current
// item's names are selectable labels laid over its row; the other rows are
// paint only, so a press anywhere on them acts on the row.
class YardRowsView : public QListView {
    Q_OBJECT
public:
    static constexpr int kScrollBarZone = 40;
    static constexpr int kDragThreshold = 8;
    static constexpr int kAutoScrollBand = 50;
    static constexpr int kAutoScrollStep = 15;
    static constexpr std::chrono::milliseconds kAutoScrollInterval{50};

    YardRowsView(SwitchingYardState& state, YardScreenActions& actions, QWidget* parent = nullptr);

    YardListModel& rows() const { return *model_; }
    // What hovering a point of the viewport shows: the original path over
    // the file name, the proposed text (with a note for a file that is not a
    // video) over the proposed name, the status's meaning over the badge.
    QString tooltipAt(const QPoint& at) const;
    // The row under a y position of the viewport, or -1 (see yardRowIndexAt).
    int rowAt(int y, bool clamp) const;
    // Follows the window's scale: every row this high.
    void setRowHeight(int height);

Q_SIGNALS:
    // "Fix match…" and "Rename…": the details of the item on that tab.
    void detailsTabRequested(qint64 id, const QString& tab);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    qint64 idAt(int row) const;
    void endDrag();
    void autoScroll();
    void showRowMenu(qint64 id, const QPoint& globalPosition);
    // Lays the current item's selectable names over its row, or takes them
    // away when no item is current. The current item is the one last pressed
    // while it stays selected, else the only selected item.
    void showCurrentRowText();

    SwitchingYardState& state_;
    YardScreenActions& actions_;
    YardListModel* model_;
    YardRowDelegate* delegate_;
    bool dragging_ = false;
    std::optional<int> dragAnchor_;
    int lastDragRow_ = -1;
    std::optional<int> rangeAnchor_;
    QSet<qint64> pressSelection_;
    QPoint pressPosition_;
    int autoScrollY_ = 0;
    QTimer autoScroll_;
    qint64 currentId_ = 0;
    QPersistentModelIndex currentRow_;
    QPointer<QWidget> currentText_;
};

}  // namespace vlx
