#include "app/catalog/ui/lazy_row_list.h"

#include "app/ui_kit/feature_views.h"

#include <QAbstractListModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {

class RowCountModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void reset(int count, int height) {
        beginResetModel();
        count_ = count;
        height_ = height;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && role == Qt::SizeHintRole) return QSize(0, height_);
        return {};
    }

private:
    int count_ = 0;
    int height_ = 1;
};

LazyRowList::LazyRowList(RowFactory makeRow, QWidget* parent)
    : QListView(parent), makeRow_(std::move(makeRow)), model_(new RowCountModel(this)) {
    setModel(model_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
}

void LazyRowList::setRows(int count, int rowHeight) {
    // The reset drops the row widgets of the old rows.
    built_.clear();
    rowHeight_ = std::max(rowHeight, 1);
    model_->reset(count, rowHeight_);
    buildVisibleRows();
}

QWidget* LazyRowList::builtRow(int row) const {
    return built_.value(row, nullptr);
}

void LazyRowList::forEachBuiltRow(const std::function<void(int, QWidget*)>& visit) const {
    for (auto it = built_.cbegin(); it != built_.cend(); ++it) visit(it.key(), it.value());
}

void LazyRowList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A list flowing down lays its rows out again only when its height
    // changes: rows laid out before a narrowing (the scroll bar of the page
    // around it showing) would keep their width and be cut at the right.
    if (event->size().width() != event->oldSize().width()) scheduleDelayedItemsLayout();
    buildVisibleRows();
}

void LazyRowList::scrollContentsBy(int dx, int dy) {
    QListView::scrollContentsBy(dx, dy);
    buildVisibleRows();
}

void LazyRowList::buildVisibleRows() {
    const int count = model_->rowCount(QModelIndex());
    if (count == 0) return;
    // Rows are laid out one under the other at a fixed height, so the rows in
    // view follow from the scroll position alone, before any layout pass.
    const int top = verticalScrollBar()->value();
    const int first = std::clamp(top / rowHeight_, 0, count - 1);
    const int last = std::clamp((top + std::max(viewport()->height(), rowHeight_)) / rowHeight_, 0, count - 1);
    for (int row = first; row <= last; ++row) {
        if (built_.contains(row)) continue;
        QWidget* widget = makeRow_(row);
        built_.insert(row, widget);
        setIndexWidget(model_->index(row), widget);
    }
}

namespace {

enum ListPage { LoadingPage = 0, RowsPage = 1, EmptyPage = 2 };

}  // namespace

QStackedWidget* loadingListStack(LazyRowList* list, QWidget* emptyPage) {
    auto* stack = new QStackedWidget;
    auto* ringPage = new QWidget;
    auto* ringColumn = new QVBoxLayout(ringPage);
    ringColumn->addWidget(new ProgressRing(32, 3), 0, Qt::AlignCenter);
    stack->insertWidget(LoadingPage, ringPage);
    stack->insertWidget(RowsPage, list);
    stack->insertWidget(EmptyPage, emptyPage != nullptr ? emptyPage : new QWidget);
    return stack;
}

void showListPage(QStackedWidget* stack, bool loading, bool listed) {
    stack->setCurrentIndex(loading ? LoadingPage : listed ? RowsPage : EmptyPage);
}

}  // namespace vlx
