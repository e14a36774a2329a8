#pragma once

class QWidget;

namespace vlx {

class CleanupTabChoice;
class ShellContext;

// The window's one choice of Cleanup tab, kept while the window lives.
CleanupTabChoice& cleanupTabChoice(ShellContext& shell);
// The home page "Cleanup" over the application's services.
QWidget* makeCleanupPage(ShellContext& shell);

}  // namespace vlx
