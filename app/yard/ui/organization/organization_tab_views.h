#pragma once

#include "app/yard/ui/organization/organization_services.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QStackedWidget;

namespace vlx {

class LazyRowList;
class NameIssuesFeed;
class OrganizationTabChoice;

// The "Naming" tab: the current name issues, one "current  →  expected" line
// each after a hint, with "Ignore" beside it, or a panel saying there are
// none. "Show ignored files" lists the ignored ones after them, each with
// "Stop ignoring". "Send to Switching Yard" sends the files of the current
// issues (not the ignored ones) through `sendToYard`.
class NamingIssuesView : public QWidget {
    Q_OBJECT
public:
    using SendToYard = std::function<void(QWidget* from, const QStringList& paths)>;
    explicit NamingIssuesView(NameIssuesFeed& issues, SendToYard sendToYard, QWidget* parent = nullptr);

    LazyRowList* list() const { return list_; }
    QCheckBox* showIgnoredBox() const { return showIgnored_; }
    QPushButton* sendButton() const { return send_; }

private:
    void redraw();
    QWidget* makeIssueRow(int index);

    NameIssuesFeed& issues_;
    SendToYard sendToYard_;
    QCheckBox* showIgnored_ = nullptr;
    QPushButton* send_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    LazyRowList* list_ = nullptr;
};

// The "Organize by" tab: what organising does, the layouts it offers, and
// the way to the pages where files are picked.
QWidget* makeOrganizeByGuide(const OrganizationServices& services, OrganizationTabChoice& tabs);

}  // namespace vlx
