#pragma once

#include <QScrollArea>

namespace vlx {

// A vertically scrolling view that draws exactly one scrollbar, and only
// while its content is taller than the view. It never scrolls sideways, so it
// is never narrower than its content's smallest width (with the bar beside
// it). `canScroll` follows the laid-out content; a change is applied after
// the current layout pass, never during it.
class ScrollPane : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollPane(QWidget* content = nullptr, QWidget* parent = nullptr);

    bool canScroll() const { return canScroll_; }
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void canScrollChanged(bool canScroll);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleUpdate();
    void restyle();

    bool canScroll_ = false;
    bool updatePending_ = false;
};

}  // namespace vlx
