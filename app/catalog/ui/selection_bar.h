#pragma once

#include "app/ui_kit/offered_action.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;

namespace vlx {

class PaintedPanel;
class WrappingRowLayout;

// One bulk action of a screen, shown as a button while something is selected.
struct SelectionBarAction {
    QString label;
    QString tooltip;
    bool enabled = true;
    bool primary = false;  // the screen's main action, drawn filled
    QIcon icon;
    QString key;  // the button's object name, for finding it
    std::function<void()> onTriggered;
    // Whether the service behind it is there; without it the button is
    // disabled and its tooltip says why.
    OfferedAction offer = OfferedAction::always();
};

// What the screen that owns the selection tells the bar on every change.
struct SelectionBarConfig {
    // Every listed item selected (true), none (false) or some (none).
    std::optional<bool> allSelected = false;
    std::function<void()> onSelectAll;
    int selectedCount = 0;
    std::vector<SelectionBarAction> actions;
    std::function<void()> onClear;
    QString selectAllTooltip;
    bool selectAllEnabled = true;
};

// The row above a multi-select list: a "Select all" check box and, once
// something is selected, the count, the screen's bulk actions and "Clear".
// The screen owns the selection: a click on the box only reports it, and the
// box keeps showing what the screen last said until it says otherwise.
class SelectionBar : public QWidget {
    Q_OBJECT
public:
    explicit SelectionBar(SelectionBarConfig config, QWidget* parent = nullptr);

    void setConfig(SelectionBarConfig config);

    QCheckBox* selectAllBox() const { return selectAll_; }
    // The count badge ("3 selected"); hidden while nothing is selected.
    QLabel* countLabel() const { return count_; }
    bool showsSelection() const;
    QList<QAbstractButton*> actionButtons() const { return actionButtons_; }
    QAbstractButton* clearButton() const { return clear_; }

private:
    void showCheckState();
    void restyle();

    SelectionBarConfig config_;
    WrappingRowLayout* row_;
    QCheckBox* selectAll_;
    PaintedPanel* badge_;
    QLabel* count_;
    QList<QAbstractButton*> actionButtons_;
    QAbstractButton* clear_;
};

// The keys of a multi-select list shown in `list`: Ctrl+A and Meta+A call
// `toggleAll` (select every row, or clear them when all are selected), Escape
// calls `clear`. They work while the keyboard is anywhere in `list`.
void installListSelectionKeys(QWidget* list, std::function<void()> toggleAll, std::function<void()> clear);

}  // namespace vlx
