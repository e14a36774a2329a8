#pragma once

#include "app/yard/ui/organization/organization_services.h"

#include <QWidget>

#include <map>

class QAbstractButton;
class QVBoxLayout;

namespace vlx {

class NameIssuesFeed;
class OrganizationTabChoice;

// The "Organization" page: a strip of tabs (Folder map, Naming with the
// number of current name issues, File integrity, Organize by) and, below a
// divider, the chosen tab's view, made afresh each time its tab is chosen.
// The choice lives in `tabs`, which outlives the page.
class OrganizationPage : public QWidget {
    Q_OBJECT
public:
    OrganizationPage(OrganizationServices services, OrganizationTabChoice& tabs, QWidget* parent = nullptr);
    ~OrganizationPage() override;

    QWidget* currentView() const { return current_; }
    QAbstractButton* tabButton(int tab) const;
    // The number the Naming tab carries.
    int namingCount() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showChosenTab();
    QWidget* makeView(int tab);
    void refreshNamingLabel();

    OrganizationServices services_;
    OrganizationTabChoice& tabs_;
    NameIssuesFeed* issues_ = nullptr;
    std::map<int, QAbstractButton*> buttons_;
    QVBoxLayout* column_ = nullptr;
    QWidget* current_ = nullptr;
    bool shownOnce_ = false;
};

}  // namespace vlx
