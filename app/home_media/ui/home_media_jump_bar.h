#pragma once

#include "app/home_media/home_media_browsing.h"

#include <QWidget>

#include <vector>

namespace vlx {

// The gallery's jump bar: 34 wide, a line on its left, one 18-high slot per
// entry (picked evenly when there are more entries than slots, the first and
// the last always shown), stacked in the middle. A label of at most two
// characters is drawn at size 11, a longer one (a year) at 9; the slot under
// the pointer takes the accent. A click asks to jump to the entry's group.
class HomeMediaJumpBar : public QWidget {
    Q_OBJECT
public:
    explicit HomeMediaJumpBar(QWidget* parent = nullptr);

    void setEntries(std::vector<HomeMediaJumpEntry> entries);
    // The entries the bar has room for, in order.
    std::vector<HomeMediaJumpEntry> shownEntries() const;
    // The slot's rectangle of the `shown`th entry shown.
    QRect slotRect(int shown) const;

    static constexpr int barWidth = 34;
    static constexpr int slotHeight = 18;

Q_SIGNALS:
    void jumpRequested(int group);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int slotAt(const QPoint& at) const;

    std::vector<HomeMediaJumpEntry> entries_;
    int hovered_ = -1;
};

}  // namespace vlx
