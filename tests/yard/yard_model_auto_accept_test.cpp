/*
 * Checks how a yard item gets its confidence score, how that score and a policy lead to an
 * auto-accept decision, and how skipped or routed items are worded. Items are built in memory by
 * one helper, so no database or settings file takes part. The decision cases feed the estimated
 * score straight into the decision, so a change to the scoring can move their results as well. The
 * policy parser is checked apart from this, on JSON with out-of-range, mistyped and absent values.
 */
#include "app/yard/auto_accept.h"
#include "tests/support/stored_words.h"

#include <gtest/gtest.h>

namespace {

using vlx::AutoAcceptDecision;
using vlx::AutoAcceptPolicy;
using vlx::MediaItem;

// The TMDB id and the candidate list are set independently: an item can hold id 11 while its
// candidates are numbered 1, 2, 3. Leaving out the confidence means none is stored, so the
// estimate has to come from the other fields.
MediaItem named(const char* status, const char* type, std::optional<qint64> tmdbId, int candidates,
                std::optional<double> confidence = std::nullopt) {
    MediaItem m;
    m.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
    m.type = vlx::StoredYardItemType::fromText(QString::fromLatin1(type));
    m.tmdbId = tmdbId;
    QString list = QStringLiteral("[");
    // The comma goes before each entry except the first, which keeps the text valid JSON: 0 gives
    // [], and 2 gives [{"id":1},{"id":2}].
    for (int i = 0; i < candidates; ++i)
        list += QStringLiteral("%1{\"id\":%2}").arg(i ? QStringLiteral(",") : QString()).arg(i + 1);
    m.candidatesJson = list + QStringLiteral("]");
    m.confidence = confidence;
    return m;
}

TEST(YardAutoAccept, ConfidenceEstimate) {
    struct Case {
        MediaItem item;
        double expected;
    };
    // A Ready item with an id scores 1.0 with zero or one candidate and 0.75 with three; without
    // an id it scores 0.6. A stored confidence takes the place of that estimate and is capped, so
    // 1.7 becomes 1.0 and 0.45 stays. A stored 0.0 counts as not stored, hence 0.75. Local Ready
    // scores 0.0, below the 0.3 of Review, although its name suggests otherwise.
    const Case cases[] = {
        {named("Ready", "Movie", 11, 1), 1.0},       {named("Ready", "Movie", 11, 0), 1.0},
        {named("Ready", "Movie", 11, 3), 0.75},      {named("Ready", "Movie", std::nullopt, 1), 0.6},
        {named("Ready", "Movie", 11, 3, 1.7), 1.0},  {named("Ready", "Movie", 11, 3, 0.45), 0.45},
        {named("Ready", "Movie", 11, 3, 0.0), 0.75}, {named("Review", "TV", 11, 1), 0.3},
        {named("Ambiguous", "TV", 11, 4), 0.3},      {named("Pending", "TV", std::nullopt, 0), 0.3},
        {named("Local Ready", "TV", 11, 1), 0.0},    {named("Error", "TV", 11, 1), 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(vlx::estimateItemConfidence(c.item), c.expected) << c.item.status.text().toStdString();
    }
    // A damaged candidate list counts as none.
    MediaItem damaged = named("Ready", "Movie", 11, 0);
    damaged.candidatesJson = QStringLiteral("[{\"id\":");
    EXPECT_DOUBLE_EQ(vlx::estimateItemConfidence(damaged), 1.0);
}

TEST(YardAutoAccept, DecisionsUnderThePolicy) {
    AutoAcceptPolicy movieOnly;
    movieOnly.requireType = vlx::YardItemType::Movie;
    // Each outcome gets a different word, so the decision shows which setting was consulted. The
    // floor of 0.5 lies between the 0.3 of a Review item and the 0.6 of a Ready item without an
    // id, which puts the last two cases on opposite sides of it.
    AutoAcceptPolicy lenient;
    lenient.onNoMatch = QStringLiteral("manual");
    lenient.onAmbiguous = QStringLiteral("skip");
    lenient.onSingleCandidate = QStringLiteral("review");
    lenient.minConfidence = 0.5;
    struct Case {
        const char* name;
        MediaItem item;
        AutoAcceptPolicy policy;
        AutoAcceptDecision decision;
    };
    // An empty policy in braces means the defaults. Under the lenient one, Error leads to
    // onNoMatch and so Manual; a Ready item without an id scores 0.6, passes 0.5 and follows
    // onSingleCandidate to Review; a Review item scores 0.3 and follows onAmbiguous to Skip, even
    // though it has a single candidate.
    const Case cases[] = {
        {"verified, one candidate", named("Ready", "Movie", 11, 1), {}, AutoAcceptDecision::Accept},
        {"verified, three candidates", named("Ready", "Movie", 11, 3), {}, AutoAcceptDecision::Review},
        {"unknown type", named("Ready", "Unknown", 11, 1), {}, AutoAcceptDecision::Fail},
        {"needs review", named("Review", "TV", 11, 1), {}, AutoAcceptDecision::Review},
        {"error", named("Error", "TV", 11, 1), {}, AutoAcceptDecision::Fail},
        {"wrong type", named("Ready", "TV", 11, 1), movieOnly, AutoAcceptDecision::Review},
        {"right type", named("Ready", "Movie", 11, 1), movieOnly, AutoAcceptDecision::Accept},
        {"lenient no match", named("Error", "TV", 11, 1), lenient, AutoAcceptDecision::Manual},
        {"lenient confident", named("Ready", "TV", std::nullopt, 1), lenient, AutoAcceptDecision::Review},
        {"lenient below floor", named("Review", "TV", 11, 1), lenient, AutoAcceptDecision::Skip},
    };
    for (const Case& c : cases) {
        // The decision takes the score as an argument, so the caller has to estimate it first from
        // the same item.
        EXPECT_EQ(vlx::decideAutoAccept(c.item, c.policy, vlx::estimateItemConfidence(c.item)), c.decision) << c.name;
    }
}

TEST(YardAutoAccept, PolicyFromStepSettings) {
    // Bad settings are repaired one by one and do not spoil their neighbours: 1.5 is cut to 1.0,
    // the number 3 is no text and gives way to "fail", and "Photo" is dropped so that no type is
    // required. The absent onSingleCandidate becomes "accept".
    const auto policy = vlx::autoAcceptPolicyFrom(nlohmann::ordered_json::parse(
        R"({"minConfidence": 1.5, "onAmbiguous": "fail", "onNoMatch": 3, "requireType": "Photo"})"));
    EXPECT_DOUBLE_EQ(policy.minConfidence, 1.0);
    EXPECT_EQ(policy.onAmbiguous, QStringLiteral("fail"));
    EXPECT_EQ(policy.onNoMatch, QStringLiteral("fail"));
    EXPECT_EQ(policy.onSingleCandidate, QStringLiteral("accept"));
    EXPECT_EQ(policy.requireType, std::nullopt);
    const auto tv =
        vlx::autoAcceptPolicyFrom(nlohmann::ordered_json::parse(R"({"minConfidence": -2, "requireType": "TV"})"));
    EXPECT_DOUBLE_EQ(tv.minConfidence, 0.0);
    EXPECT_EQ(tv.requireType, QStringLiteral("TV"));
    // A default-constructed JSON value is null and not an empty object, so this also covers a step
    // that has no settings at all.
    EXPECT_DOUBLE_EQ(vlx::autoAcceptPolicyFrom(nlohmann::ordered_json()).minConfidence, 0.8);
}

TEST(YardAutoAccept, NotesOfSkippedAndRoutedItems) {
    // The reasons have an order. An unknown type is named first even at confidence 1.0, and three
    // candidates at 0.75 are reported as ambiguous and not as low confidence.
    EXPECT_EQ(vlx::autoAcceptSkipReason(named("Ready", "Unknown", 1, 1), 1, 1.0),
              QStringLiteral("No classification produced — file left unrenamed"));
    EXPECT_EQ(vlx::autoAcceptSkipReason(named("Review", "TV", 1, 1), 1, 0.3),
              QStringLiteral("Confidence 0.30 below floor — file left unrenamed"));
    EXPECT_EQ(vlx::autoAcceptSkipReason(named("Ready", "TV", 1, 3), 3, 0.75),
              QStringLiteral("Ambiguous (3 candidates) — file left unrenamed"));
    // The candidate count comes before the confidence here, and both are numbers, so swapped
    // arguments would still compile. The note uses the singular for exactly one candidate and
    // prints two decimals, 0.3 as 0.30.
    EXPECT_EQ(vlx::autoAcceptReviewNote(1, 0.3),
              QStringLiteral("Routed to Switching Yard for manual review (confidence 0.30, 1 candidate)"));
    EXPECT_EQ(vlx::autoAcceptReviewNote(3, 0.75),
              QStringLiteral("Routed to Switching Yard for manual review (confidence 0.75, 3 candidates)"));
}

}  // namespace
