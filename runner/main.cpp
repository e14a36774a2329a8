// The host program: creates the main window, hands every argument after the
// program name to the application's entry point, and runs the event loop
// until the window is closed.
#include "app/app_main.h"
#include "runner/host_window.h"

#include <QApplication>

int main(int argc, char** argv) {
    const auto application = vlx::createApplication(argc, argv);

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();

    vlx::runner::HostWindow window(QStringLiteral("Velmora"), QPoint(10, 10), QSize(1280, 720));
    if (const auto exitCode = vlx::appMain(window, arguments)) return *exitCode;

    window.show();
    return QApplication::exec();
}
