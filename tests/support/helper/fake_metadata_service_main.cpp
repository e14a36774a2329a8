// The local stand-in of the hosted metadata service as a program of its own,
// for walkthroughs that run the real application: it listens on 127.0.0.1,
// writes its base address to the file named by its argument, and answers
// from its catalogue until it is sent SIGTERM or SIGINT. With
// "--refuse-search <text>" every search for that text is refused with
// "clock_skew" and incident "INC-2207", as the hosted service refuses a
// request it cannot take.
#include "tests/support/fake_metadata_service.h"
#include "tests/support/helper/stand_in_program.h"

#include <QString>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
    const bool refusing = argc == 4 && std::string_view(argv[2]) == "--refuse-search";
    if (argc != 2 && !refusing) {
        std::fprintf(stderr,
                     "usage: vlx_fake_metadata_service <file for the base address> [--refuse-search <text>]\n");
        return 2;
    }
    const sigset_t stopSignals = vlx::test::blockStopSignals();

    vlx::test::FakeMetadataService service;
    if (refusing) {
        service.refuseSearchesFor(
            argv[3], {400, R"({"ok": false, "error": "clock_skew", "incident": "INC-2207", "retryable": false})"});
    }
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
