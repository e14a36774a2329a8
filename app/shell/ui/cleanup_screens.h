#pragma once

class QWidget;

namespace vlx {

class AppProviders;
class CleanupTabChoice;
class ShellContext;

// The window's one choice of Cleanup tab, kept while the window lives.
CleanupTabChoice& cleanupTabChoice(ShellContext& shell);
// The home page "Cleanup" over the application's services.
QWidget* makeCleanupPage(ShellContext& shell);
// The view of the library files that will not open, over the application's services.
QWidget* makeUnreadableFilesView(AppProviders& providers);

}  // namespace vlx
