#pragma once

#include "app/views/dashboard/dashboard_services.h"
#include "app/views/dashboard/pages/dashboard_page.h"

#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace vlx {

// The pieces the dashboard view is drawn from, outside its state.

// "Stats Dashboard" with a progress ring, before the first figures.
QWidget* dashboardLoadingPage();
// "Stats Dashboard" with the failure, its text and a "Retry" button.
QWidget* dashboardErrorPage(const QString& error, std::function<void()> retry);

// A button of the header's command bar.
struct DashboardCommand {
    QString label;
    QString icon;  // an app icon name, or empty
    std::function<void()> run;
};
// What the header's commands do, in the bar's order; a command without an
// action (its service is missing) is shown disabled with the reason.
struct DashboardCommandActions {
    std::function<void()> customize;
    std::function<void()> showLastBackup;
    std::function<void()> exportLibrary;
};
std::vector<DashboardCommand> dashboardCommands(DashboardCommandActions actions);
// The title "Dashboard" with the command bar at its right end.
QWidget* dashboardHeader(const std::vector<DashboardCommand>& commands);

// One chip per page in page order; the active one is highlighted.
QWidget* dashboardPageTabs(const std::vector<DashboardPage>& pages, const QString& activePageId,
                           std::function<void(const QString& pageId)> select);

// What an empty library shows above the cards.
QWidget* emptyLibraryNotice();

// A drawn card with the gap that follows it.
QWidget* dashboardCardSlot(const QString& cardId, QWidget* card);

}  // namespace vlx
