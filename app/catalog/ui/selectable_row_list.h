#pragma once

#include "app/catalog/list_selection.h"
#include "app/catalog/ui/selection_bar.h"
#include "app/ui_kit/list_rows.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace vlx {

class LazyRowList;

// How a row widget shows its key's selection and hands on the gestures that change it.
struct RowSelectionHooks {
    bool selected = false;
    SelectableCheckRow::TapCallback onTap;
    SelectableCheckRow::ToggleCallback onToggle;
};

// What a screen puts into its `SelectableRowList`.
struct SelectableRowListParts {
    // Names the pieces for finding them: "<name>-selection-bar" and "<name>-list".
    QString name;
    QString selectAllTooltip;
    // The widget of one row, made when the row scrolls into view.
    std::function<SelectableCheckRow*(int row, RowSelectionHooks hooks)> makeRow;
    // Brings a row made earlier up to date with the screen's own state (a
    // running action, say); its selection is already shown.
    std::function<void(int row, SelectableCheckRow* widget)> refreshRow;
    // The bar's bulk actions for this many selected rows.
    std::function<std::vector<SelectionBarAction>(int selectedCount)> actions;
    // Shown once the rows are read and there are none; a blank page without one.
    QWidget* emptyPage = nullptr;
    // A rule between the bar and the rows.
    bool ruleUnderBar = false;
    // "Clear" and Escape keep the anchor: a Shift-click after them takes the
    // range from the row clicked before.
    bool clearKeepsAnchor = false;
};

// The multi-select list of a maintenance screen: the selection bar over a
// scrolling list of row widgets made as they come into view, a progress ring
// while the screen reads its rows and an empty page when there are none. It
// keeps the selection by row key across reloads with the gestures of
// `ListSelection`; the screen keeps the rows and acts on the selection.
class SelectableRowList : public QWidget {
    Q_OBJECT
public:
    explicit SelectableRowList(SelectableRowListParts parts, QWidget* parent = nullptr);

    // Lists new rows by their keys in display order, each `rowHeight` high;
    // selected keys that left the list are forgotten.
    void setRows(QStringList keys, int rowHeight);
    // Shows the ring while `loading`, else the rows or the empty page, and
    // brings the bar and every row made so far up to date.
    void redraw(bool loading);
    // Ctrl+A (or Meta+A) selects every row or none, Escape clears, while the
    // keyboard is anywhere in `scope`.
    void installSelectionKeys(QWidget* scope);

    // setRows with each row's key as `keyOf` gives it.
    template <class Row, class KeyOf>
    void setRowsOf(const std::vector<Row>& rows, KeyOf keyOf, int rowHeight) {
        QStringList keys;
        keys.reserve(qsizetype(rows.size()));
        for (const Row& row : rows) keys << keyOf(row);
        setRows(std::move(keys), rowHeight);
    }

    const QStringList& keys() const { return keys_; }
    const ListSelection& selection() const { return selection_; }
    // The selected keys, in display order.
    QStringList selectedKeys() const { return selection_.selectedKeysIn(keys_); }
    LazyRowList* rows() const { return rows_; }

private:
    SelectableCheckRow* makeRow(int row);
    void refreshBar();
    void clear();
    void selectionChanged();

    SelectableRowListParts parts_;
    QStringList keys_;
    ListSelection selection_;
    bool loading_ = true;

    SelectionBar* bar_;
    LazyRowList* rows_;
    QStackedWidget* body_;
};

// The row over such a list: the screen's icon, its headline (wrapping, named
// `headlineKey`) taking the width, and its one button at the right.
struct ListHeaderRow {
    QWidget* widget = nullptr;
    QLabel* headline = nullptr;
};

ListHeaderRow listHeaderRow(QWidget* icon, const QString& headlineKey, QPushButton* button);

}  // namespace vlx
