#pragma once

#include "app/yard/organise/organise_plan_list.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;

namespace vlx {

class LazyRowList;

// The list of a plan inside the Organise dialog: every file with where it
// comes from and goes, or why it stays, grouped and searchable, with a menu per
// row to ignore the file or show it again. It changes nothing itself: the
// ignore choice goes to the dialog.
class OrganisePlanListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kSearchDelayMs = 250;

    using IgnoreToggle = std::function<void(const OrganisePlanRow& row, bool ignore)>;

    OrganisePlanListView(OrganiseFolderText folderText, IgnoreToggle toggleIgnore, QWidget* parent = nullptr);

    // A new plan regroups the rows; the toggles and the search stay.
    void setPlan(const OrganisePlan& plan);
    const OrganiseVisibleRows& visibleRows() const { return visible_; }
    // The menu of a visible row, opened at `globalPosition`.
    QMenu* openRowMenu(qsizetype planRow, const QPoint& globalPosition);

private:
    void recompute();
    void refreshToggles();
    void applyHeight();
    QWidget* makeRow(int visibleIndex);

    OrganiseFolderText folderText_;
    IgnoreToggle toggleIgnore_;
    OrganisePlan plan_;
    OrganiseListFilter filter_;
    OrganiseVisibleRows visible_;
    bool tall_ = false;

    QLineEdit* search_ = nullptr;
    QToolButton* sizeButton_ = nullptr;
    QTimer* searchDelay_ = nullptr;
    QLabel* summary_ = nullptr;
    QCheckBox* showPlaced_ = nullptr;
    QCheckBox* showIgnored_ = nullptr;
    QFrame* box_ = nullptr;
    LazyRowList* rows_ = nullptr;
    QLabel* empty_ = nullptr;
};

}  // namespace vlx
