#pragma once

#include "app/subtitles/speech/whisper_backend.h"

#include <QString>

#include <optional>

namespace vlx {

// What the guard file remembers of model loads.
struct BackendGuardState {
    WhisperBackendSet blocked;  // in file order
    std::optional<WhisperBackend> pendingAttempt;
    std::optional<WhisperBackend> lastCrashed;
    int crashCount = 0;
    std::optional<QString> warmedGpu;

    bool operator==(const BackendGuardState&) const = default;
};

// A notice about the speech engine shown at the top of the speech pages.
struct EngineNotice {
    QString title;
    QString body;
    bool error = false;  // else a warning
    bool offersGpuRetry = false;
};

// "whisper_backend_guard.json" in the application-data folder.
QString backendGuardFilePath();

// The speech libraries' identity ("libsonvexa-cpu.so:<size>:<mtime>|..."):
// a new or replaced library changes it, which lifts the guard's blocks.
QString speechNativesVersion();

// Records every model load in a small file before it starts and clears the
// record when it ends. A record still there at the next guarded request means
// the process died during that load: a crash is counted and the backend
// blocked (the CPU is never blocked, but its crashes count). A normal close
// during a load records it as interrupted (`recordInterruptedLoads`), which
// is not a crash. Reads and writes never fail: an unreadable file counts as
// empty, a failed write is logged.
class WhisperBackendGuard {
public:
    // With a natives version, blocks written under another version do not apply.
    explicit WhisperBackendGuard(QString path, std::optional<QString> nativesVersion = std::nullopt);

    const QString& path() const { return path_; }

    BackendGuardState readState() const;
    void writeState(const BackendGuardState& state) const;

    void markLoadAttempt(WhisperBackend backend) const;
    // `warmedGpu` is the GPU fingerprint of a GPU load; none for a CPU load.
    void markLoadSucceeded(const std::optional<QString>& warmedGpu) const;
    void markLoadFailed() const;
    // Counts a load the last process did not survive; the backend it blocked.
    std::optional<WhisperBackend> noticeCrashedAttempt() const;
    // "Try the GPU again": forgets blocks and crashes, keeps the warmed GPU.
    void reset() const;

private:
    QString path_;
    std::optional<QString> nativesVersion_;
};

// The guard path for a load, after counting a crash of the previous attempt.
std::optional<QString> prepareGuard(const QString& path = backendGuardFilePath());

// Records every load still in progress as ended, so that closing the program
// (or a logout's SIGTERM) during a load is never taken for a crash. Called by
// the close sequence.
void recordInterruptedLoads();

std::optional<EngineNotice> guardNotice(const BackendGuardState& state);

}  // namespace vlx
