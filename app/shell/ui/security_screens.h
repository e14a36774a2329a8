#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "Security & Privacy" category of the settings: the privacy opt-ins and
// the full Security page over the application's lock services.
QWidget* makeSecurityPrivacyPage(ShellContext& shell);

}  // namespace vlx
