#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "Reports & Notifications" category of the settings: the in-app notice
// switches and the external notification endpoints.
QWidget* makeReportsNotificationsPage(ShellContext& shell);

}  // namespace vlx
