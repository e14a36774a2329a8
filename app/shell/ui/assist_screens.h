#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "Pattern Assist" category of the settings: the language-model endpoint
// that suggests rename rules.
QWidget* makePatternAssistSettingsPage(ShellContext& shell);

}  // namespace vlx
