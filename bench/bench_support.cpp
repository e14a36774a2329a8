#include "bench/bench_support.h"

#include <QCoreApplication>

#include <fstream>
#include <string>

namespace vlx::bench {

SecretRead FixedKeyStore::read(const QString&, std::chrono::milliseconds) {
    return SecretRead::found(QString::fromLatin1(QByteArray(kDatabaseKeyLength, fill_).toBase64()));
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
