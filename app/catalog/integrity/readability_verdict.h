#pragma once

#include <QString>

#include <optional>

namespace vlx {

struct MediaQualityReport;

// A readability verdict ready for a row's integrity stamp.
struct StoredReadabilityVerdict {
    std::optional<QString> detail;
    QString status;  // a stored status text, "OK" or "StructuralError"

    bool operator==(const StoredReadabilityVerdict&) const = default;
};

// What indexing can tell about a new file's readability from the quality
// report it has just made, without a second probe. None when the report
// cannot tell (no report, no probe, a probe that ran out of time, a video
// without a fingerprint to stamp); the row then stays "Unknown" and the
// readability sweep checks it later.
std::optional<StoredReadabilityVerdict> readabilityVerdictFromReport(const MediaQualityReport* report,
                                                                     const QString& path,
                                                                     const std::optional<QString>& hash,
                                                                     std::optional<qint64> size);

// The verdict on a new file whose quality probe gave no report: damage when
// the probe ran and could not read the file (its error is the detail), none
// when it could not judge the file at all (see `probeCouldNotJudge`).
std::optional<StoredReadabilityVerdict> readabilityVerdictFromFailedProbe(const QString& error, const QString& path,
                                                                          std::optional<qint64> size);

}  // namespace vlx
