#include "app/ui_kit/wrapping_row_layout.h"

#include <QWidget>

#include <algorithm>

namespace vlx {
namespace {

// An item whose height follows its width (a tile holding wrapped text) at the
// width it is given; its size hint guesses the height for some other width.
QSize placedSize(const QLayoutItem* item) {
    QSize size = item->sizeHint();
    if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    return size;
}

}  // namespace

WrappingRowLayout::WrappingRowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

WrappingRowLayout::~WrappingRowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrappingRowLayout::setItemSpacing(int spacing) {
    itemSpacing_ = spacing;
    invalidate();
}

void WrappingRowLayout::setLineSpacing(int spacing) {
    lineSpacing_ = spacing;
    invalidate();
}

void WrappingRowLayout::insertWidget(int index, QWidget* widget) {
    addChildWidget(widget);
    items_.insert(std::clamp(index, 0, static_cast<int>(items_.size())), new QWidgetItem(widget));
    invalidate();
}

void WrappingRowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

int WrappingRowLayout::count() const {
    return static_cast<int>(items_.size());
}

QLayoutItem* WrappingRowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* WrappingRowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations WrappingRowLayout::expandingDirections() const {
    return {};
}

bool WrappingRowLayout::hasHeightForWidth() const {
    return true;
}

int WrappingRowLayout::heightForWidth(int width) const {
    return arrange(QRect(0, 0, width, 0), false);
}

QSize WrappingRowLayout::minimumSize() const {
    // Zero, not an invalid size, while there is nothing to lay out.
    QSize size(0, 0);
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize WrappingRowLayout::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        width += (width > 0 ? itemSpacing_ : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void WrappingRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrappingRowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    int top = area.top();
    QList<QLayoutItem*> line;
    int lineWidth = 0;
    int lineHeight = 0;
    const auto finishLine = [&] {
        if (line.isEmpty()) return;
        if (place) {
            int x = area.left();
            for (QLayoutItem* item : std::as_const(line)) {
                const QSize size = placedSize(item);
                const int y = item->alignment().testFlag(Qt::AlignTop) ? top : top + (lineHeight - size.height()) / 2;
                item->setGeometry(QRect(QPoint(x, y), size));
                x += size.width() + itemSpacing_;
            }
        }
        top += lineHeight + lineSpacing_;
        line.clear();
        lineWidth = 0;
        lineHeight = 0;
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize size = placedSize(item);
        const int needed = lineWidth + (line.isEmpty() ? 0 : itemSpacing_) + size.width();
        if (!line.isEmpty() && needed > area.width()) finishLine();
        lineWidth += (line.isEmpty() ? 0 : itemSpacing_) + size.width();
        lineHeight = std::max(lineHeight, size.height());
        line.append(item);
    }
    finishLine();
    const int used = top > area.top() ? top - lineSpacing_ - area.top() : 0;
    return used + contentsMargins().top() + contentsMargins().bottom();
}

}  // namespace vlx
