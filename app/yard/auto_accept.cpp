/*
 * Turns an item's state into a confidence and, with a policy read from JSON settings, into a
 * decision to accept, review, skip, fail or leave it for manual handling. decideAutoAccept expects
 * a confidence on the 0 to 1 scale that estimateItemConfidence returns, where exactly 0 means no
 * match. The item itself is not changed, and the remaining functions only word the outcome.
 */
#include "app/yard/auto_accept.h"

#include "app/core/json_text.h"
#include "app/yard/media_item_status.h"

#include <algorithm>

namespace vlx {

namespace {

QString twoDecimals(double value) {
    return QString::number(value, 'f', 2);
}

}  // namespace

AutoAcceptPolicy autoAcceptPolicyFrom(const nlohmann::ordered_json& settings) {
    AutoAcceptPolicy policy;
    // Settings that are no object give the default policy, and a member that is missing or
    // unusable keeps its own default.
    if (!settings.is_object()) return policy;
    const auto floor = settings.find("minConfidence");
    if (floor != settings.end() && floor->is_number()) {
        // Limits the floor to the confidence scale: 1.5 becomes 1.0 and -0.2 becomes 0.0.
        policy.minConfidence = std::clamp(floor->get<double>(), 0.0, 1.0);
    }
    policy.onSingleCandidate = jsonTextMember(settings, "onSingleCandidate").value_or(policy.onSingleCandidate);
    policy.onAmbiguous = jsonTextMember(settings, "onAmbiguous").value_or(policy.onAmbiguous);
    policy.onNoMatch = jsonTextMember(settings, "onNoMatch").value_or(policy.onNoMatch);
    if (const auto type = jsonTextMember(settings, "requireType")) {
        const YardItemType required = wordValue<YardItemType>(*type);
        // Another type word sets no requirement.
        if (required == YardItemType::Movie || required == YardItemType::Tv) policy.requireType = required;
    }
    return policy;
}

double estimateItemConfidence(const MediaItem& item) {
    using enum YardStatus;
    const YardStatus status = item.status.value();
    if (status == Ready) {
        // A stored confidence of zero or less counts as none, and the estimate below applies.
        if (item.confidence && *item.confidence > 0) return std::clamp(*item.confidence, 0.0, 1.0);
        if (!hasIdentifier(item)) return 0.6;
        // A ready item with an identifier gets 1.0 with one candidate, but 0.75 with three.
        return candidateCount(item.candidatesJson) <= 1 ? 1.0 : 0.75;
    }
    if (status == Ambiguous || status == Review || status == Pending) return 0.3;
    return 0.0;
}

AutoAcceptDecision decideAutoAccept(const MediaItem& item, const AutoAcceptPolicy& policy, double confidence) {
    // The exact comparison works because the estimate returns a literal 0.0 for the statuses it
    // does not list.
    if (item.type == YardItemType::Unknown || confidence == 0.0) {
        if (policy.onNoMatch == QLatin1String("skip")) return AutoAcceptDecision::Skip;
        if (policy.onNoMatch == QLatin1String("manual")) return AutoAcceptDecision::Manual;
        return AutoAcceptDecision::Fail;
    }
    const bool typeFits = !policy.requireType || *policy.requireType == item.type;
    // The floor is inclusive: 0.75 passes a floor of 0.75.
    if (typeFits && confidence >= policy.minConfidence) {
        if (policy.onSingleCandidate == QLatin1String("review")) return AutoAcceptDecision::Review;
        if (policy.onSingleCandidate == QLatin1String("skip")) return AutoAcceptDecision::Skip;
        return AutoAcceptDecision::Accept;
    }
    // An item of the wrong type also ends here, even with confidence 1.0. A word not tested for
    // leads to Review.
    if (policy.onAmbiguous == QLatin1String("skip")) return AutoAcceptDecision::Skip;
    if (policy.onAmbiguous == QLatin1String("fail")) return AutoAcceptDecision::Fail;
    return AutoAcceptDecision::Review;
}

QString autoAcceptSkipReason(const MediaItem& item, int candidates, double confidence) {
    if (item.type == YardItemType::Unknown) {
        return QStringLiteral("No classification produced — file left unrenamed");
    }
    // With fewer than two candidates there is no choice to report, so the text gives the
    // confidence, for example 0.3 as "0.30".
    if (candidates < 2) {
        return QStringLiteral("Confidence %1 below floor — file left unrenamed").arg(twoDecimals(confidence));
    }
    return QStringLiteral("Ambiguous (%1 candidates) — file left unrenamed").arg(candidates);
}

QString autoAcceptReviewNote(int candidates, double confidence) {
    return QStringLiteral("Routed to Switching Yard for manual review (confidence %1, %2 candidate%3)")
        .arg(twoDecimals(confidence))
        .arg(candidates)
        .arg(candidates == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace vlx
