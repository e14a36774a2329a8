// The local stand-in of the hosted metadata service as a program of its own,
// for walkthroughs that run the real application: it listens on 127.0.0.1,
// writes its base address to the file named by its argument, and answers
// from its catalogue until it is sent SIGTERM or SIGINT.
#include "tests/support/fake_metadata_service.h"
#include "tests/support/helper/stand_in_program.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlx_fake_metadata_service <file for the base address>\n");
        return 2;
    }
    const sigset_t stopSignals = vlx::test::blockStopSignals();

    vlx::test::FakeMetadataService service;
    if (!service.start()) {
        std::fprintf(stderr, "vlx_fake_metadata_service: no port could be bound\n");
        return 1;
    }
    if (!vlx::test::writeWholeFile(QString::fromLocal8Bit(argv[1]), service.baseUrl().toUtf8() + '\n')) {
        std::fprintf(stderr, "vlx_fake_metadata_service: the address file could not be written\n");
        return 1;
    }

    vlx::test::waitForStopSignal(stopSignals);
    service.stop();
    return 0;
}
