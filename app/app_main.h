#pragma once

#include <QStringList>

#include <optional>

class QMainWindow;

namespace vlx {

// The application's entry point, called by the runner once the host window
// exists (hidden). `arguments` are the command-line arguments after the
// program name. Yields an exit code when the program must end without entering
// the event loop; nothing when the runner should show the window and run.
std::optional<int> appMain(QMainWindow& window, const QStringList& arguments);

}  // namespace vlx
