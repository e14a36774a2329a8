#pragma once

#include <QStringList>

#include <memory>
#include <optional>

class QApplication;
class QMainWindow;

namespace vlx {

// The application object the runner starts the event loop on.
std::unique_ptr<QApplication> createApplication(int& argc, char** argv);

// The application's entry point, called by the runner once the host window
// exists (hidden). `arguments` are the command-line arguments after the
// program name. Yields an exit code when the program must end without entering
// the event loop; nothing when the runner should show the window and run.
std::optional<int> appMain(QMainWindow& window, const QStringList& arguments);

}  // namespace vlx
