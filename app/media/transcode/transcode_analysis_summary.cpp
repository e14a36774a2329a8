/*
 * Condenses a list of transcode estimates into library totals and a breakdown by resolution, and
 * carries that summary to JSON and back. One pass over the estimates adds up the totals and fills
 * a tally per tier; the tallies then settle their most frequent codecs and are sorted by savings.
 * The JSON writer and reader share their key names, so a key changed in one must change in the
 * other.
 */
#include "app/media/transcode/transcode_analysis_summary.h"

#include "app/catalog/media/resolution_tiers.h"
#include "app/catalog/media/transcode_planner_inputs.h"
#include "app/media/transcode/size_model.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vlx {

namespace {

// Counts in the order first met, so that equal counts go to the first.
struct OrderedCounts {
    std::vector<std::pair<QString, qint64>> counts;

    void add(const QString& key) {
        for (auto& [name, count] : counts) {
            if (name == key) {
                ++count;
                return;
            }
        }
        counts.emplace_back(key, 1);
    }
    // Only a larger count replaces the best so far, so of two h264 and two hevc the one met first
    // wins. The fallback is returned only when nothing was counted.
    QString mostFrequent(const QString& fallback) const {
        QString best = fallback;
        qint64 bestCount = 0;
        for (const auto& [name, count] : counts) {
            if (count > bestCount) {
                best = name;
                bestCount = count;
            }
        }
        return best;
    }
};

// Holds one tier while the estimates are read: the sums go straight into summary, and the two
// counts become codec names after the last estimate.
struct TierTally {
    ResolutionTierSummary summary;
    OrderedCounts families;
    OrderedCounts targets;
};

// A missing key, or a value that is not a whole number such as 12.5 or "12", gives the fallback
// instead of an exception.
qint64 intOr(const nlohmann::ordered_json& object, const char* key, qint64 fallback = 0) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : fallback;
}

QString textOr(const nlohmann::ordered_json& object, const char* key, const QString& fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : fallback;
}

}  // namespace

// Equal savings must compare false both ways, as std::stable_sort requires; a <= here would break
// the sort.
bool compareSavingsRows(const ResolutionTierSummary& a, const ResolutionTierSummary& b) {
    return b.savingsBytes < a.savingsBytes;
}

TranscodeAnalysisSummary summarizeTranscodeEstimates(const std::vector<TranscodeEstimate>& estimates) {
    TranscodeAnalysisSummary summary;
    std::vector<TierTally> tiers;
    for (const TranscodeEstimate& estimate : estimates) {
        ++summary.fileCount;
        summary.totalCurrentBytes += estimate.currentSizeBytes;
        summary.totalEstimatedBytes += estimate.estimatedTargetSizeBytes;
        ++summary.codecDistribution[estimate.currentCodec.value_or(QStringLiteral("unknown"))];
        // A file not worth transcoding still counts in the totals and the codec distribution
        // above, so the total savings can differ from the sum over the tiers.
        if (estimate.notWorthwhile) continue;
        ++summary.worthwhileCount;
        // Photos count as worthwhile but enter no tier, so the file counts of the tiers can add up
        // to less than worthwhileCount.
        if (estimate.kind == QLatin1String("photo")) continue;
        const QString tier = resolutionTierOf(estimate.currentResolution);
        auto it = std::find_if(tiers.begin(), tiers.end(), [&](const TierTally& t) { return t.summary.tier == tier; });
        if (it == tiers.end()) {
            tiers.push_back({});
            // push_back may move the vector's storage and leave the old iterator invalid, so it is
            // taken anew.
            it = std::prev(tiers.end());
            it->summary.tier = tier;
        }
        ++it->summary.fileCount;
        it->summary.currentBytes += estimate.currentSizeBytes;
        it->summary.savingsBytes += estimate.estimatedSavingsBytes;
        it->families.add(codecFamily(estimate.currentCodec.value_or(QString())));
        it->targets.add(estimate.recommendedTargetCodec.value_or(QStringLiteral("hevc")).toLower());
    }
    summary.totalSavingsBytes = summary.totalCurrentBytes - summary.totalEstimatedBytes;
    // The test avoids a division by zero when there is nothing to add up. With 1000 bytes now and
    // 600 estimated the result is 400 / 1000 * 100 = 40.
    summary.totalSavingsPercent = summary.totalCurrentBytes < 1 ? 0.0
                                                                : static_cast<double>(summary.totalSavingsBytes) /
                                                                      static_cast<double>(summary.totalCurrentBytes) * 100;
    for (TierTally& tally : tiers) {
        tally.summary.dominantSourceCodec = tally.families.mostFrequent(QStringLiteral("unknown"));
        tally.summary.targetCodec = tally.targets.mostFrequent(QStringLiteral("hevc"));
        summary.resolutionBreakdown.push_back(tally.summary);
    }
    // Tiers with equal savings stay in the order in which the estimates first brought them up.
    std::stable_sort(summary.resolutionBreakdown.begin(), summary.resolutionBreakdown.end(), compareSavingsRows);
    return summary;
}

nlohmann::ordered_json transcodeSummaryJson(const TranscodeAnalysisSummary& summary) {
    // Starting from an explicit object, and below from an explicit array, writes an empty summary
    // as {} and [] instead of null.
    nlohmann::ordered_json codecs = nlohmann::ordered_json::object();
    for (const auto& [codec, count] : summary.codecDistribution) codecs[codec.toStdString()] = count;
    nlohmann::ordered_json tiers = nlohmann::ordered_json::array();
    for (const ResolutionTierSummary& tier : summary.resolutionBreakdown) {
        tiers.push_back({{"tier", tier.tier.toStdString()},
                         {"fileCount", tier.fileCount},
                         {"currentBytes", tier.currentBytes},
                         {"savingsBytes", tier.savingsBytes},
                         {"dominantSourceCodec", tier.dominantSourceCodec.toStdString()},
                         {"targetCodec", tier.targetCodec.toStdString()}});
    }
    return {{"totalCurrentBytes", summary.totalCurrentBytes},
            {"totalEstimatedBytes", summary.totalEstimatedBytes},
            {"totalSavingsBytes", summary.totalSavingsBytes},
            {"totalSavingsPercent", summary.totalSavingsPercent},
            {"fileCount", summary.fileCount},
            {"worthwhileCount", summary.worthwhileCount},
            {"codecDistribution", codecs},
            {"resolutionBreakdown", tiers}};
}

TranscodeAnalysisSummary transcodeSummaryFromJson(const nlohmann::ordered_json& object) {
    TranscodeAnalysisSummary summary;
    if (!object.is_object()) return summary;
    summary.totalCurrentBytes = intOr(object, "totalCurrentBytes");
    summary.totalEstimatedBytes = intOr(object, "totalEstimatedBytes");
    summary.totalSavingsBytes = intOr(object, "totalSavingsBytes");
    // Unlike the counts, the percentage may be stored as 40 or as 40.5, so both kinds of number
    // are accepted.
    if (const auto it = object.find("totalSavingsPercent"); it != object.end() && it->is_number()) {
        summary.totalSavingsPercent = it->get<double>();
    }
    summary.fileCount = intOr(object, "fileCount");
    summary.worthwhileCount = intOr(object, "worthwhileCount");
    if (const auto it = object.find("codecDistribution"); it != object.end()) {
        if (auto counts = readCodecCounts(*it)) summary.codecDistribution = std::move(*counts);
    }
    if (const auto it = object.find("resolutionBreakdown"); it != object.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (!entry.is_object()) continue;
            // The values follow the declaration order of the fields in ResolutionTierSummary, so a
            // field moved there must move here too. The tiers keep their stored order and are not
            // sorted again.
            summary.resolutionBreakdown.push_back({textOr(entry, "tier", QStringLiteral("1080p")),
                                                   intOr(entry, "fileCount"), intOr(entry, "currentBytes"),
                                                   intOr(entry, "savingsBytes"),
                                                   textOr(entry, "dominantSourceCodec", QStringLiteral("unknown")),
                                                   textOr(entry, "targetCodec", QStringLiteral("hevc"))});
        }
    }
    return summary;
}

void sortByPriorityDescending(std::vector<TranscodeEstimate>& estimates) {
    // The stable sort leaves estimates of equal priority in the order they came in.
    std::stable_sort(estimates.begin(), estimates.end(),
                     [](const TranscodeEstimate& a, const TranscodeEstimate& b) { return a.priority > b.priority; });
}

}  // namespace vlx
