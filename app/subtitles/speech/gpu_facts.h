#pragma once

#include "app/platform/system_programs.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace vlx {

class ProcessRunner;

// The graphics stack's fingerprint: 32 hexadecimal digits of the SHA-256 of
// its sorted adapter lines, or "unknown" without any.
struct GpuFingerprint {
    QString fingerprint;
    QStringList lines;
};

// Every graphics card under `drmRoot` as "<PCI id>|<driver> <version>": a
// driver update or a new card changes the fingerprint. Reads sysfs only.
GpuFingerprint readGpuFingerprint(const QString& drmRoot = QStringLiteral("/sys/class/drm"));
// The same, worked out once per run.
QString gpuFingerprintText();

// The first card's video memory in MiB as nvidia-smi reports it (5 s), or
// none; nvidia-smi is run only from `folders`, never found through PATH.
// Blocks: called on a worker thread.
std::optional<int> readVideoMemoryMb(const ProcessRunner& runner,
                                     const QStringList& folders = platform::systemProgramFolders());

// The video memory of one run of the program: the first answer of
// readVideoMemoryMb, none included, is kept for every later caller, so
// nvidia-smi runs once however often the model pages open. A caller that
// comes while that first reading runs gets none rather than waiting for it.
// Thread-safe.
class KeptVideoMemory {
public:
    explicit KeptVideoMemory(QStringList folders = platform::systemProgramFolders());
    std::optional<int> read(const ProcessRunner& runner);

private:
    enum class Reading { notYet, running, done };
    QStringList folders_;
    std::mutex mutex_;
    Reading reading_ = Reading::notYet;
    std::optional<int> answer_;
};

// The program's own kept reading.
std::optional<int> videoMemoryMbOfThisRun(const ProcessRunner& runner);

struct GpuSummary {
    std::optional<int> videoMemoryMb;
    bool hasGpu = false;
};

}  // namespace vlx
