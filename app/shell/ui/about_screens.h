#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The About settings page: the version of this installation and the
// connectivity self-test.
QWidget* makeAboutSettingsPage(ShellContext& shell);

// The home screen's banner about the online services: maintenance, an
// outage, or an announcement.
QWidget* makeServiceNoticeBanner(ShellContext& shell);

}  // namespace vlx
