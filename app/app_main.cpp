#include "app/app_main.h"

#include "app/core/local_time_zone.h"
#include "app/platform/heap_thresholds.h"
#include "app/shell/ui/application_startup.h"

#include <QMainWindow>

namespace vlx {

std::unique_ptr<QApplication> createApplication(int& argc, char** argv) {
    platform::fixHeapThresholds();
    readLocalTimeZoneOnce();
    auto application = std::make_unique<VelmoraApplication>(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationVersion(QStringLiteral(VLX_VERSION));
    // Ties the window to the desktop entry "velmora.desktop" (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    return application;
}

std::optional<int> appMain(QMainWindow& window, const QStringList& arguments) {
    auto* startup = new ApplicationStartup(window);
    return startup->run(arguments);
}

}  // namespace vlx
