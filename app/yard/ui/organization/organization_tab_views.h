#pragma once

#include "app/yard/ui/organization/organization_services.h"

#include <QWidget>

class QCheckBox;
class QStackedWidget;

namespace vlx {

class LazyRowList;
class NameIssuesFeed;
class OrganizationTabChoice;

// The "Naming" tab: the current name issues, one "current  →  expected" line
// each after a hint, with "Ignore" beside it, or a panel saying there are
// none. "Show ignored files" lists the ignored ones after them, each with
// "Stop ignoring".
class NamingIssuesView : public QWidget {
    Q_OBJECT
public:
    explicit NamingIssuesView(NameIssuesFeed& issues, QWidget* parent = nullptr);

    LazyRowList* list() const { return list_; }
    QCheckBox* showIgnoredBox() const { return showIgnored_; }

private:
    void redraw();
    QWidget* makeIssueRow(int index);

    NameIssuesFeed& issues_;
    QCheckBox* showIgnored_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    LazyRowList* list_ = nullptr;
};

// The "Organize by" tab: what organising does, the layouts it offers, and
// the way to the pages where files are picked.
QWidget* makeOrganizeByGuide(const OrganizationServices& services, OrganizationTabChoice& tabs);

}  // namespace vlx
