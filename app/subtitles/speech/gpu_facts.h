#pragma once

#include "app/platform/system_programs.h"

#include <QString>
#include <QStringList>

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

struct GpuSummary {
    std::optional<int> videoMemoryMb;
    bool hasGpu = false;
};

}  // namespace vlx
