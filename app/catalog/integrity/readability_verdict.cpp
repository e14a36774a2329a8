/*
 * Judges a newly indexed file from a probe that has already run, by handing its figures to
 * diagnoseStructure and turning the verdict into its stored form. One function starts from a
 * quality report, the other from the error text of a probe that gave none.
 */
#include "app/catalog/integrity/readability_verdict.h"

#include "app/catalog/integrity/structure_probe.h"
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/probe_runner.h"

namespace vlx {
namespace {

// The longer of the container's and the video stream's stated durations.
std::optional<double> longestStatedDuration(const MediaQualityReport& report) {
    std::optional<double> longest;
    for (const std::optional<double>& duration : {report.durationSeconds, report.streamDurationSeconds}) {
        // Zero and negative values count as unstated: 0 and 1320.5 give 1320.5, and two unusable
        // values give none.
        if (duration && *duration > 0 && (!longest || *duration > *longest)) longest = duration;
    }
    return longest;
}

// Indexing reads the file, not the integrity scan: its log lines say so.
constexpr QStringView kScanAsker = u"scan";

std::optional<QString> textOrNone(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

std::optional<StoredReadabilityVerdict> readabilityVerdictFromReport(const MediaQualityReport* report,
                                                                     const QString& path,
                                                                     const std::optional<QString>& hash,
                                                                     std::optional<qint64> size) {
    // A timeout has an exit code of its own and must be caught here, or the branch for non-zero
    // codes would report damage.
    if (!report || !report->probeExitCode || *report->probeExitCode == kProbeTimedOutExitCode) return std::nullopt;
    const int exitCode = *report->probeExitCode;
    const std::optional<QString> standardError = textOrNone(report->probeStderr);
    std::optional<StructureVerdict> verdict;
    if (exitCode != 0) {
        verdict = diagnoseStructure(std::nullopt, exitCode, size, std::nullopt, false, path, standardError, kScanAsker);
    } else if (!report->videoCodec.isEmpty()) {
        if (hash && isContentFingerprint(*hash)) {
            verdict = diagnoseStructure(longestStatedDuration(*report), 0, size, textOrNone(report->formatName), true,
                                        path, standardError, kScanAsker);
        }
    } else if (!report->formatName.isEmpty()) {
        // Without a video codec the flag is false, which diagnoseStructure takes as damage for a
        // video path but not for an audio file. If the format name is empty too, no verdict is
        // made.
        verdict = diagnoseStructure(std::nullopt, 0, size, report->formatName, false, path, standardError, kScanAsker);
    }
    if (!verdict) return std::nullopt;
    return StoredReadabilityVerdict{verdict->detail, storedStatusText(verdict->status)};
}

std::optional<StoredReadabilityVerdict> readabilityVerdictFromFailedProbe(const QString& error, const QString& path,
                                                                          std::optional<qint64> size) {
    if (probeCouldNotJudge(error)) return std::nullopt;
    // The error text brings no exit code, so 1 is passed: any value but 0 makes diagnoseStructure
    // report damage.
    const StructureVerdict verdict = diagnoseStructure(std::nullopt, 1, size, std::nullopt, false, path, error, kScanAsker);
    return StoredReadabilityVerdict{verdict.detail, storedStatusText(verdict.status)};
}

}  // namespace vlx
