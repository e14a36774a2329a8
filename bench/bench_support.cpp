#include "bench/bench_support.h"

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

}  // namespace vlx::bench
