#include "bench/bench_support.h"

#include "app/core/local_time_zone.h"
#include "app/db/database_opener.h"
#include "app/db/library_database.h"

#include <QApplication>
#include <QDir>

#include <malloc.h>

#include <fstream>
#include <string>

namespace vlx::bench {

SecretRead FixedKeyStore::read(const QString&, std::chrono::milliseconds) {
    return SecretRead::found(QString::fromLatin1(QByteArray(kDatabaseKeyLength, fill_).toBase64()));
}

std::shared_ptr<LibraryDatabase> openBenchDatabase(const QString& appDataFolder, char keyFill) {
    QDir().mkpath(appDataFolder);
    DatabaseOpenConfig config;
    config.folders.appDataFolder = appDataFolder;
    config.keyStore = std::make_shared<FixedKeyStore>(keyFill);
    return std::make_shared<LibraryDatabase>(openDatabaseConnection(std::move(config)));
}

namespace {

// As the program does when it starts, before any benchmark converts a time.
[[maybe_unused]] const bool kTimeZoneRead = (readLocalTimeZoneOnce(), true);

double statusFigureMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
    }
    return 0;
}

}  // namespace

double peakMemoryMiB() {
    return statusFigureMiB("VmHWM:");
}

double residentMemoryMiB() {
    return statusFigureMiB("VmRSS:");
}

bool restartPeakMemory() {
    malloc_trim(0);
    std::ofstream reset("/proc/self/clear_refs");
    reset << "5";
    reset.flush();
    return static_cast<bool>(reset);
}

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "vlx_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

QApplication* widgetApplication() {
    if (QCoreApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "vlx_bench";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace vlx::bench
