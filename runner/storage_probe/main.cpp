// The storage probe program: probes one folder and prints its answer as one
// line. The application runs it as a child so that a folder on a dead share or
// a failing disk blocks this process, which it can kill, and never itself.
//
// Use: vlx-storage-probe [--delay-ms <n>] -- <folder>

#include "app/catalog/storage/folder_probe.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[]) {
    long long delayMs = 0;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay-ms") == 0 && i + 1 < argc) {
            delayMs = std::atoll(argv[++i]);
        } else if (std::strcmp(argv[i], "--") == 0 && i + 1 < argc) {
            folder = argv[++i];
        }
    }
    if (!folder) {
        std::fputs("usage: vlx-storage-probe [--delay-ms <n>] -- <folder>\n", stderr);
        return 2;
    }
    const vlx::ProbeReply reply =
        vlx::probeFolderHere(QFile::decodeName(folder), std::chrono::milliseconds(delayMs > 0 ? delayMs : 0));
    const QByteArray line = vlx::encodeProbeReply(reply) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    return 0;
}
