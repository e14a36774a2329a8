// The local stand-in of the hosted metadata service as a program of its own,
// for walkthroughs that run the real application: it listens on 127.0.0.1,
// writes its base address to the file named by its argument, and answers
// from its catalogue until it is sent SIGTERM or SIGINT.
#include "tests/support/fake_metadata_service.h"

#include <QFile>
#include <QString>

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlx_fake_metadata_service <file for the base address>\n");
        return 2;
    }
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // Blocked before the server's threads start, so they inherit the mask and
    // only the wait below takes the signal.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    vlx::test::FakeMetadataService service;
    if (!service.start()) {
        std::fprintf(stderr, "vlx_fake_metadata_service: no port could be bound\n");
        return 1;
    }
    QFile address(QString::fromLocal8Bit(argv[1]));
    if (!address.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        address.write(service.baseUrl().toUtf8() + '\n') < 0) {
        std::fprintf(stderr, "vlx_fake_metadata_service: the address file could not be written\n");
        return 1;
    }
    address.close();

    int received = 0;
    sigwait(&stopSignals, &received);
    service.stop();
    return 0;
}
