#pragma once

#include "app/db/tables/media_items.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

namespace vlx {

// What a pipeline's rename step does with an item its look-up named, from
// the step's "autoAccept" settings.
struct AutoAcceptPolicy {
    double minConfidence = 0.8;  // 0..1
    QString onSingleCandidate = QStringLiteral("accept");
    QString onAmbiguous = QStringLiteral("review");  // "review", "skip" or "fail"
    QString onNoMatch = QStringLiteral("fail");
    std::optional<YardItemType> requireType;  // Movie or Tv
};

// The policy of a step's "autoAccept" object: missing or unusable members
// keep their defaults, the floor is clamped to 0..1, and a required type
// other than "Movie" or "TV" counts as none.
AutoAcceptPolicy autoAcceptPolicyFrom(const nlohmann::ordered_json& settings);

enum class AutoAcceptDecision { Accept, Skip, Fail, Review, Manual };

// How sure the Yard is of the item's name, 0..1: a "Ready" item by the
// confidence its producer gave, else by its identifier and candidates; items
// that still wait for a decision 0.3; anything else 0.
double estimateItemConfidence(const MediaItem& item);

AutoAcceptDecision decideAutoAccept(const MediaItem& item, const AutoAcceptPolicy& policy, double confidence);

// The note of a skipped acceptance.
QString autoAcceptSkipReason(const MediaItem& item, int candidates, double confidence);

// The note of an item routed to the user for review.
QString autoAcceptReviewNote(int candidates, double confidence);

}  // namespace vlx
