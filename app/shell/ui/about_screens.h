#pragma once

#include "app/safety/ui/support/diagnostics_section.h"

#include <QString>

class QWidget;

namespace vlx {

class AppProviders;
class ShellContext;

// The About settings page: the version of this installation and the
// connectivity self-test.
QWidget* makeAboutSettingsPage(ShellContext& shell);

// "Collect diagnostics file" with its note: the About page's and the
// Support screen's, as `host` says.
QWidget* makeDiagnosticsSection(AppProviders& providers,
                                support::DiagnosticsHost host = support::DiagnosticsHost::aboutPanel);

// The home screen's banner about the online services: maintenance, an
// outage, or an announcement.
QWidget* makeServiceNoticeBanner(ShellContext& shell);

}  // namespace vlx
