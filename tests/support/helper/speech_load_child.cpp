// A child process that loads a speech model under the crash guard and is
// taken down in the middle of the load.
//   vlx_speech_load_child <guard file> <speech library> <model> crash
//       the library's model load crashes the process (SIGSEGV)
//   vlx_speech_load_child <guard file> <speech library> <model> close
//       the load hangs; SIGTERM closes the program the way the application
//       closes (the interrupted load recorded), exit 0
// Prints "loading" once the load has started.
#include "app/platform/termination_signals.h"
#include "app/subtitles/speech/whisper_engine.h"

#include <QCoreApplication>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

void* crashingLoad(const char*, int32_t) {
    std::printf("loading\n");
    std::fflush(stdout);
    std::raise(SIGSEGV);
    return nullptr;
}

void* hangingLoad(const char*, int32_t) {
    std::printf("loading\n");
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    const QString guardPath = QString::fromLocal8Bit(argv[1]);
    const QString library = QString::fromLocal8Bit(argv[2]);
    const QString model = QString::fromLocal8Bit(argv[3]);
    const bool crash = std::strcmp(argv[4], "crash") == 0;

    auto termination = vlx::platform::TerminationSignals::install();
    if (!termination) return 2;
    QObject::connect(termination->get(), &vlx::platform::TerminationSignals::terminationRequested, &app, [] {
        vlx::recordInterruptedLoads();
        ::_exit(0);
    });

    vlx::WhisperEngineSetup setup;
    setup.guard = vlx::WhisperBackendGuard(guardPath, vlx::speechNativesVersion());
    setup.available = {vlx::WhisperBackend::vulkan, vlx::WhisperBackend::cpu};
    setup.gpuFingerprint = QStringLiteral("test-gpu");
    setup.bindings = [library, crash](vlx::WhisperBackend) {
        auto bound = vlx::bindWhisperLibrary(library);
        if (bound) bound->initWithGpu = crash ? &crashingLoad : &hangingLoad;
        return bound;
    };
    QThread* worker = QThread::create([setup, model]() mutable {
        vlx::WhisperEngine engine(setup);
        (void)engine.load(model);  // never returns: the load crashes or hangs
    });
    worker->setObjectName(QStringLiteral("vlx-inference"));
    worker->start();
    return app.exec();
}
