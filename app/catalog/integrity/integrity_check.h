#pragma once

#include "app/catalog/integrity/integrity_status.h"
#include "app/catalog/integrity/structure_probe.h"
#include "app/catalog/scan/ffmpeg_tools.h"
#include "app/catalog/scan/probe_runner.h"
#include "app/core/clock.h"
#include "app/core/file_hash.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <chrono>
#include <optional>
#include <stop_token>

namespace vlx {

class ProcessRunner;

// The outcome of one integrity check.
struct IntegrityResult {
    QString path;
    IntegrityStatus status = IntegrityStatus::unknown;
    // The file's fingerprint (the identity hash) as computed now; none when
    // there was no file, its type is never opened, or it could not be read.
    // Never the empty text or a "hash_error_" value, so it is always safe to
    // store.
    std::optional<QString> hash;
    // What the user is told; none when nothing is wrong.
    std::optional<QString> detail;
    QDateTime checkedAt;
    // Set when the file could not be judged; `status` is then `unknown` and
    // the row's previous stamp should stay as it is.
    CheckHindrance hindrance = CheckHindrance::none;

    bool judged() const { return hindrance == CheckHindrance::none; }
};

// Decides whether one library file is still there, unchanged and readable:
// its fingerprint against the one stored earlier, then a short ffprobe run
// over its container. Only reads the file. The fingerprint covers the size
// and both ends of a large file, so damage in the middle shows only where the
// probe notices it. Keeps no state between checks; any number may run at once.
class IntegrityService {
public:
    explicit IntegrityService(FfmpegLocator locator = FfmpegLocator(),
                              std::chrono::milliseconds probeTimeLimit = kProbeTimeLimit,
                              const Clock& clock = SystemClock::instance());

    // Checks on the calling worker thread; blocks it for the probe.
    IntegrityResult checkNow(const ProcessRunner& runner, const QString& path,
                             const std::optional<QString>& expectedHash = std::nullopt,
                             std::stop_token stop = {}) const;

    // The same on a worker of the probe pool.
    QFuture<IntegrityResult> checkFileIntegrity(const QString& path,
                                                const std::optional<QString>& expectedHash = std::nullopt) const;

    // The structure probe alone, on a worker of the probe pool.
    QFuture<StructureVerdict> probeStructure(const QString& path) const;

private:
    FfmpegLocator locator_;
    std::chrono::milliseconds probeTimeLimit_;
    const Clock& clock_;
};

// A check with the located ffprobe and the usual limit. An expected hash that
// is empty or not a fingerprint counts as none.
QFuture<IntegrityResult> checkFileIntegrity(const QString& path,
                                            const std::optional<QString>& expectedHash = std::nullopt);

}  // namespace vlx
