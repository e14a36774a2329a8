#pragma once

class QWidget;

namespace vlx {

class ShellContext;
struct DashboardServices;

// What the dashboard reaches of the application: the services and the hooks
// into other features. Features add their lines at the end.
DashboardServices dashboardServices(ShellContext& shell);

// The home page "Maintenance": the housekeeping jobs, as the hub shows them.
QWidget* makeMaintenancePage(ShellContext& shell);

// The home page "Dashboard" over the application's services.
QWidget* makeDashboardPage(ShellContext& shell);

}  // namespace vlx
