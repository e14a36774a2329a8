#pragma once

class QWidget;

namespace vlx {

class ShellContext;

// The "Match Checker" page of the home shell, over the process-wide checker.
QWidget* makeMatchCheckerPage(ShellContext& shell);
// The "Servers" page: the library compared with every saved media server.
QWidget* makeServerSyncPage(ShellContext& shell);

}  // namespace vlx
