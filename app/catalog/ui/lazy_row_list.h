#pragma once

#include <QHash>
#include <QListView>

class QStackedWidget;

#include <functional>

namespace vlx {

class RowCountModel;

// A scrolling list of rows of one height whose widgets are made only as
// their rows scroll into view, so a list of thousands of entries stays
// light. The owner says how many rows there are and how to make the widget of
// one; a change of the count drops every row widget made so far.
class LazyRowList : public QListView {
    Q_OBJECT
public:
    using RowFactory = std::function<QWidget*(int row)>;

    LazyRowList(RowFactory makeRow, QWidget* parent = nullptr);

    void setRows(int count, int rowHeight);
    // The widget of a row, when it has been made.
    QWidget* builtRow(int row) const;
    // Calls `visit` for every row widget made so far.
    void forEachBuiltRow(const std::function<void(int row, QWidget* widget)>& visit) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void buildVisibleRows();

    RowFactory makeRow_;
    RowCountModel* model_;
    QHash<int, QWidget*> built_;
    int rowHeight_ = 1;
};

// The body of a list that loads: a progress ring while it loads, the list
// once it has rows, and `emptyPage` (a blank one without it) otherwise;
// `showListPage` picks one.
QStackedWidget* loadingListStack(LazyRowList* list, QWidget* emptyPage = nullptr);
void showListPage(QStackedWidget* stack, bool loading, bool listed);

}  // namespace vlx
