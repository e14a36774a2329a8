#include "app/ui_kit/scroll_pane.h"

#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace vlx {

ScrollPane::ScrollPane(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The pane and its content are see-through, so the page background
    // painted behind the screen shows under every page.
    viewport()->setAutoFillBackground(false);
    viewport()->installEventFilter(this);
    if (content != nullptr) {
        setWidget(content);
        content->setAutoFillBackground(false);
    }
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollPane::scheduleUpdate);
    // The first check runs once the first layout is done.
    scheduleUpdate();
    new RestyleHook(this, [this] { restyle(); });
}

QSize ScrollPane::minimumSizeHint() const {
    QSize size = QScrollArea::minimumSizeHint();
    if (widget() == nullptr) return size;
    const int content = widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width();
    size.setWidth(std::max(size.width(), content + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()));
    return size;
}

bool ScrollPane::event(QEvent* event) {
    // The content asks for another size: so may the pane, its smallest width following the content's.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::event(event);
}

bool ScrollPane::eventFilter(QObject* watched, QEvent* event) {
    // setWidget makes the content fill its background; a content set after
    // construction is made see-through again before it is first shown.
    if (watched == viewport() && event->type() == QEvent::ChildPolished && widget() != nullptr) {
        widget()->setAutoFillBackground(false);
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollPane::scheduleUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    QTimer::singleShot(0, this, [this] {
        updatePending_ = false;
        const bool can = verticalScrollBar()->maximum() > 0;
        if (can == canScroll_) return;
        canScroll_ = can;
        Q_EMIT canScrollChanged(can);
    });
}

void ScrollPane::restyle() {
    const AppPalette palette = paletteOf(this);
    // Thickness 10 (16 under the pointer), a margin of 4 along the bar and 2
    // across it, a thumb of at least 72.
    verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 14px; margin: 4px 2px 4px 2px; }"
                       "QScrollBar:vertical:hover { width: 20px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 5px; min-height: 72px;"
                       " margin: 0px 2px 0px 2px; }"
                       "QScrollBar::handle:vertical:hover { background: %2; border-radius: 8px; margin: 0px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(cssColor(palette.strongBorderColor()), cssColor(palette.textMutedColor())));
}

}  // namespace vlx
