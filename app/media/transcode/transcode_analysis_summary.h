#pragma once

#include "app/media/transcode/transcode_estimate.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

// One resolution tier of a library analysis, over its worthwhile videos.
struct ResolutionTierSummary {
    QString tier = QStringLiteral("1080p");
    qint64 fileCount = 0;
    qint64 currentBytes = 0;
    qint64 savingsBytes = 0;
    QString dominantSourceCodec = QStringLiteral("unknown");
    QString targetCodec = QStringLiteral("hevc");

    friend bool operator==(const ResolutionTierSummary&, const ResolutionTierSummary&) = default;
};

// Orders the tiers of a summary by their estimated savings, largest first.
bool compareSavingsRows(const ResolutionTierSummary& a, const ResolutionTierSummary& b);

// The totals of a library analysis.
struct TranscodeAnalysisSummary {
    qint64 totalCurrentBytes = 0;
    qint64 totalEstimatedBytes = 0;
    qint64 totalSavingsBytes = 0;
    double totalSavingsPercent = 0;
    qint64 fileCount = 0;
    qint64 worthwhileCount = 0;
    std::map<QString, qint64> codecDistribution;
    std::vector<ResolutionTierSummary> resolutionBreakdown;  // largest savings first

    friend bool operator==(const TranscodeAnalysisSummary&, const TranscodeAnalysisSummary&) = default;
};

TranscodeAnalysisSummary summarizeTranscodeEstimates(const std::vector<TranscodeEstimate>& estimates);

nlohmann::ordered_json transcodeSummaryJson(const TranscodeAnalysisSummary& summary);
// Every key is optional: a missing or mistyped one keeps its default (a codec
// distribution holding anything but whole counts is read as none).
TranscodeAnalysisSummary transcodeSummaryFromJson(const nlohmann::ordered_json& object);

// Largest priority first.
void sortByPriorityDescending(std::vector<TranscodeEstimate>& estimates);

}  // namespace vlx
