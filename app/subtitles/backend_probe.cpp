#include "app/subtitles/backend_probe.h"

#include "app/subtitles/speech/whisper_bindings.h"

#include <QFileInfo>

#include <cstdio>

namespace vlx {
namespace {

int report(const QString& line, int code) {
    std::FILE* stream = code == kProbeLoaded ? stdout : stderr;
    const QByteArray text = (QStringLiteral("probe: ") + line + QLatin1Char('\n')).toUtf8();
    std::fputs(text.constData(), stream);
    std::fflush(stream);
    return code;
}

std::optional<WhisperBackend> backendNamed(const QString& argument) {
    for (const WhisperBackend backend : allWhisperBackends()) {
        if (whisperBackendName(backend).toLower() == argument.toLower()) return backend;
    }
    return std::nullopt;
}

}  // namespace

int runBackendProbeChild(const QString& argument, const std::optional<QString>& modelPath) {
    const auto backend = backendNamed(argument);
    if (!backend) return report(QStringLiteral("unknown backend \"%1\"").arg(argument), kProbeFailed);
    const Result<WhisperBindings> bound = bindingsForBackend(*backend);
    if (!bound) return report(QStringLiteral("%1 failed — %2").arg(argument, bound.error()), kProbeFailed);
    const int32_t version = bound->apiVersion();
    if (version < 2) {
        return report(QStringLiteral("shim v%1 is older than the minimum v2").arg(version), kProbeFailed);
    }
    const char* reported = bound->backendName();
    const QString backendText = reported != nullptr ? QString::fromUtf8(reported) : QString();
    const QString name = whisperBackendName(*backend);
    const bool useGpu = *backend != WhisperBackend::cpu;
    if (modelPath && QFileInfo::exists(*modelPath)) {
        const QByteArray path = modelPath->toUtf8();
        void* context = bound->initWithGpu != nullptr ? bound->initWithGpu(path.constData(), useGpu ? 1 : 0)
                                                      : bound->initDefault(path.constData());
        if (context == nullptr) return report(QStringLiteral("%1 could not load the model").arg(name), kProbeFailed);
        bound->freeContext(context);
        return report(QStringLiteral("%1 initialised the device (%2)").arg(name, backendText), kProbeLoaded);
    }
    if (useGpu) {
        return report(QStringLiteral("%1 loaded (%2) but no model was available, so the device was NOT exercised — "
                                     "inconclusive")
                          .arg(name, backendText),
                      kProbeInconclusive);
    }
    return report(QStringLiteral("cpu loaded (%1)").arg(backendText), kProbeLoaded);
}

}  // namespace vlx
