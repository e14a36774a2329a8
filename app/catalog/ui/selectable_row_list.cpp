/*
 * Joins a selection bar, a lazily built list and a selection held by row key. A gesture on a row,
 * the bar or the keyboard alters selection_ first and then goes through selectionChanged to
 * redraw, which brings the bar, the shown page and the built rows in line with it. setRows
 * replaces the keys but doesn't refresh the bar or the page, so a caller follows it with redraw.
 */
#include "app/catalog/ui/selectable_row_list.h"

#include "app/catalog/ui/lazy_row_list.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vlx {

SelectableRowList::SelectableRowList(SelectableRowListParts parts, QWidget* parent)
    : QWidget(parent), parts_(std::move(parts)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    bar_ = new SelectionBar({});
    bar_->setObjectName(parts_.name + QStringLiteral("-selection-bar"));
    column->addWidget(bar_);
    if (parts_.ruleUnderBar) column->addWidget(divider());
    rows_ = new LazyRowList([this](int row) { return makeRow(row); });
    rows_->setObjectName(parts_.name + QStringLiteral("-list"));
    body_ = loadingListStack(rows_, parts_.emptyPage);
    column->addWidget(body_, 1);
}

// keys_ is replaced first because both later steps rely on it: retainKeys compares the selection
// with the new keys, and makeRow looks up keys_ by row number when the list builds a widget.
void SelectableRowList::setRows(QStringList keys, int rowHeight) {
    keys_ = std::move(keys);
    selection_.retainKeys(keys_);
    rows_->setRows(int(keys_.size()), rowHeight);
}

void SelectableRowList::installSelectionKeys(QWidget* scope) {
    installListSelectionKeys(
        scope,
        [this] {
            selection_.toggleSelectAll(keys_);
            selectionChanged();
        },
        [this] { clear(); });
}

// The hooks hold the key rather than the row number, so a gesture still means the same item; keys_
// is read at the time of the click, which gives a Shift range the current order.
SelectableCheckRow* SelectableRowList::makeRow(int row) {
    const QString key = keys_.at(row);
    RowSelectionHooks hooks{
        selection_.isSelected(key),
        [this, key](bool shift, bool control) {
            selection_.selectFromRowClick(key, keys_, shift, control);
            selectionChanged();
        },
        [this, key](bool shift) {
            selection_.toggleFromCheckbox(key, keys_, shift);
            selectionChanged();
        },
    };
    return parts_.makeRow(row, std::move(hooks));
}

void SelectableRowList::clear() {
    if (parts_.clearKeepsAnchor) {
        selection_.clearSelectedKeys();
    } else {
        selection_.clearSelection();
    }
    selectionChanged();
}

void SelectableRowList::selectionChanged() {
    // Passes on the last loading state, so a change of selection doesn't switch the page.
    redraw(loading_);
}

void SelectableRowList::redraw(bool loading) {
    loading_ = loading;
    refreshBar();
    showListPage(body_, loading_, !keys_.isEmpty());
    // Rows not built yet need nothing here: makeRow reads their selection when they are made.
    rows_->forEachBuiltRow([this](int row, QWidget* widget) {
        auto* shown = static_cast<SelectableCheckRow*>(widget);
        shown->setSelected(selection_.isSelected(keys_.at(row)));
        parts_.refreshRow(row, shown);
    });
}

void SelectableRowList::refreshBar() {
    SelectionBarConfig bar;
    const Qt::CheckState state = selection_.selectAllState(keys_);
    // A mixed selection becomes nullopt, which the bar's showCheckState turns back into a partly
    // checked box.
    bar.allSelected = state == Qt::PartiallyChecked ? std::nullopt : std::optional<bool>(state == Qt::Checked);
    bar.onSelectAll = [this] {
        selection_.toggleSelectAll(keys_);
        selectionChanged();
    };
    bar.selectedCount = int(selectedKeys().size());
    bar.selectAllTooltip = parts_.selectAllTooltip;
    bar.onClear = [this] { clear(); };
    bar.actions = parts_.actions(bar.selectedCount);
    bar_->setConfig(std::move(bar));
    bar_->setVisible(!loading_ && !keys_.isEmpty());
}

// The headline starts empty and the returned widget has no parent, so the caller fills the one and
// places the other.
ListHeaderRow listHeaderRow(QWidget* icon, const QString& headlineKey, QPushButton* button) {
    ListHeaderRow header;
    header.widget = new QWidget;
    auto* row = new QHBoxLayout(header.widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(icon);
    header.headline = toneLabel({}, 16, TextTone::Primary, 600);
    header.headline->setObjectName(headlineKey);
    header.headline->setWordWrap(true);
    row->addWidget(header.headline, 1);
    row->addWidget(button);
    return header;
}

}  // namespace vlx
