#pragma once

#include "app/trash/ui/cleanup/cleanup_screen_services.h"

#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;
class QVBoxLayout;

namespace vlx {

class CleanupTabChoice;

// The "Cleanup" page: a strip of tabs and, below a divider, the view of the
// chosen tab. The choice lives in `choice`, which outlives the page. Views
// are made each time their tab is shown; the "Unreadable files", "Folder
// names" and "Missing files" views come from `makeUnreadableView`,
// `makeFolderNamesView` and `makeMissingView`, which the shell fills.
class CleanupPage : public QWidget {
    Q_OBJECT
public:
    CleanupPage(const CleanupScreenServices& services, CleanupTabChoice& choice,
                std::function<QWidget*()> makeUnreadableView = {}, std::function<QWidget*()> makeFolderNamesView = {},
                std::function<QWidget*()> makeMissingView = {}, QWidget* parent = nullptr);

    QWidget* currentView() const { return current_; }
    QAbstractButton* tabButton(int id) const;

private:
    void showChosenTab();
    QWidget* makeView(int id);

    CleanupScreenServices services_;
    CleanupTabChoice& choice_;
    std::function<QWidget*()> makeUnreadableView_;
    std::function<QWidget*()> makeFolderNamesView_;
    std::function<QWidget*()> makeMissingView_;
    std::map<int, QAbstractButton*> buttons_;
    QVBoxLayout* column_ = nullptr;
    QWidget* current_ = nullptr;
};

}  // namespace vlx
