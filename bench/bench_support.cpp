#include "bench/bench_support.h"

#include "app/db/database_opener.h"
#include "app/db/library_database.h"

#include <QCoreApplication>
#include <QDir>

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

double peakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "vlx_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

}  // namespace vlx::bench
