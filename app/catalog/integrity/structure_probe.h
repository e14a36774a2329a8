#pragma once

#include "app/catalog/integrity/integrity_status.h"
#include "app/catalog/scan/probe_runner.h"

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <optional>
#include <stop_token>

namespace vlx {

class ProcessRunner;

// Why a check could not judge a file. Such a file is neither sound nor
// damaged: whoever stores results keeps the row's previous stamp and looks
// again later.
enum class CheckHindrance {
    none,
    // A type the system never opens (the extension is blocked).
    blockedType,
    // The file is there but could not be read (permissions, a drive error).
    cannotRead,
    // The media probe ran past its limit, as on a slow or sleeping share.
    probeTimedOut,
    // The media probe could not be started.
    probeNotRun,
};

// What the structure probe made of one file.
struct StructureVerdict {
    std::optional<QString> detail;
    IntegrityStatus status = IntegrityStatus::ok;  // `ok` or `structuralError`
    CheckHindrance hindrance = CheckHindrance::none;

    bool operator==(const StructureVerdict&) const = default;
};

// The arguments that ask ffprobe for the first video stream's type and
// duration, the container's duration and its format name, as plain lines.
QStringList structureProbeArguments(const QString& path);

// Runs the structure probe on the calling worker thread through the probe
// runner. No ffprobe: `ok`, since then only the fingerprint decides. A run
// past `timeLimit` or one that cannot start is a hindrance, never damage.
StructureVerdict probeStructureNow(const ProcessRunner& runner, const std::optional<QString>& ffprobe,
                                   const QString& path, std::chrono::milliseconds timeLimit, std::stop_token stop = {});

// The verdict on a probe that could not judge the file (it could not start or
// ran past its limit), logged under the name of the service that asked
// (`asker`, as "IntegrityService"); none when it ran to its end.
std::optional<StructureVerdict> probeHindrance(const Result<ProbeResult>& run, const QString& path, QStringView asker);

// The size of the file at `path`, none when no file is there: the size the
// rules weigh against the stated duration.
std::optional<qint64> sizeOnDisk(const QString& path);

// Reads the probe's key=value lines and diagnoses them. What the probe said
// of damage is logged under the name of whoever asked (`asker`, as in
// `probeHindrance`), here and in the two below.
StructureVerdict parseStructureProbe(int exitCode, std::optional<qint64> size, const QString& path,
                                     const std::optional<QString>& standardError,
                                     const std::optional<QString>& standardOutput, QStringView asker);

// Reads the same facts from ffprobe's JSON of the format and streams (the
// probe that also lists the tracks: the first video stream's type and
// duration, the container's duration and format name) and diagnoses them. An
// unreadable document counts as a probe that printed nothing.
StructureVerdict parseStructureProbeJson(int exitCode, std::optional<qint64> size, const QString& path,
                                         const std::optional<QString>& standardError,
                                         const nlohmann::ordered_json& probe, QStringView asker);

// The first rule that finds damage: a failed probe, a container that reads as
// a bare stream, an error the probe printed, a video file without a video
// stream, or a file far too small for the length it claims. The detail is a
// sentence for the user; what the probe printed goes to the log.
StructureVerdict diagnoseStructure(std::optional<double> durationSeconds, int exitCode, std::optional<qint64> size,
                                   const std::optional<QString>& formatName, bool hasVideo, const QString& path,
                                   const std::optional<QString>& standardError, QStringView asker);

// The message for a container file (by its extension) whose probe reports a
// bare audio or video stream: its header is gone. None otherwise.
std::optional<QString> bareStreamDamage(const std::optional<QString>& formatName, const QString& path);

// The probe's error text as at most three short lines joined by "; ", for the log.
QString summarizeProbeErrors(const std::optional<QString>& standardError);

}  // namespace vlx
