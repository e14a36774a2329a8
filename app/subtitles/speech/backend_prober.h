#pragma once

#include "app/subtitles/speech/whisper_backend.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace vlx {

class ProcessRunner;

// The backends that initialised on this machine, for one graphics stack and
// one set of speech libraries.
struct ProbeVerdicts {
    WhisperBackendSet working;
    QString fingerprint;
    QDateTime probedAt;
};

// "whisper_backend_probe.json" in the application-data folder.
QString backendProbeFilePath();
// The GPU fingerprint, and "+" and a hash of the speech libraries' identity
// when there are any.
QString probeFingerprint(const QString& gpuFingerprint, const QString& nativesVersion);

std::optional<ProbeVerdicts> readProbeVerdicts(const QString& path);
void writeProbeVerdicts(const QString& path, const ProbeVerdicts& verdicts);

// Probes every available GPU backend in a child process of the program
// (never this one: a broken driver takes only the child down) and caches the
// answer per fingerprint. The CPU always counts as working.
struct BackendProber {
    QString cachePath;
    QString fingerprint;
    WhisperBackendSet available;
    // True, false, or none when the backend could not be tested.
    std::function<std::optional<bool>(WhisperBackend)> probe;

    WhisperBackendSet run() const;
};

// The model a probe loads to exercise a GPU: the first file under the models
// folder, walked without following links, whose name in lower case starts
// with "ggml-" and ends with ".bin"; none when there is none.
std::optional<QString> findProbeModel(const QString& modelsRoot);

// Runs the program itself in probe mode for a backend (25 s, killed at the
// limit); exit 0 works, 4 is untested, anything else does not work.
std::optional<bool> probeBackendInChild(const ProcessRunner& runner, WhisperBackend backend,
                                        const std::optional<QString>& modelPath);

}  // namespace vlx
