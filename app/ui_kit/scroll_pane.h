#pragma once

#include <QScrollArea>

namespace vlx {

// A vertically scrolling view that draws exactly one scrollbar, and only
// while its content is taller than the view. `canScroll` follows the laid-out
// content; a change is applied after the current layout pass, never during it.
class ScrollPane : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollPane(QWidget* content = nullptr, QWidget* parent = nullptr);

    bool canScroll() const { return canScroll_; }

Q_SIGNALS:
    void canScrollChanged(bool canScroll);

private:
    void scheduleUpdate();
    void restyle();

    bool canScroll_ = false;
    bool updatePending_ = false;
};

}  // namespace vlx
