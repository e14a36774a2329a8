#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "Match Checker" page of the home shell, over the process-wide checker.
QWidget* makeMatchCheckerPage(ShellContext& shell);

}  // namespace vlx
