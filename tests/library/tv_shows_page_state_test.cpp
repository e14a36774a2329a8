#include "app/library/tvshows/show_status_label.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace vlx;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// --- Show status label -----------------------------------------------------

struct MatchState {
    const char* status;
    std::optional<qint64> confidence;
    const char* source;
};

struct StatusLabelCase {
    const char* name;
    std::vector<MatchState> episodes;
    const char* expected;  // null for no label
};

void PrintTo(const StatusLabelCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowStatusLabelTest : public ::testing::TestWithParam<StatusLabelCase> {};

TEST_P(ShowStatusLabelTest, NamesTheStrongestDecisionOfTheShow) {
    const StatusLabelCase& c = GetParam();
    std::deque<LibraryEpisode> rows;
    std::vector<const LibraryEpisode*> episodes;
    for (const MatchState& state : c.episodes) {
        LibraryEpisode& row = rows.emplace_back();
        row.matchStatus = q(state.status);
        row.matchConfidence = state.confidence;
        if (state.source) row.matchSource = q(state.source);
        episodes.push_back(&row);
    }
    const std::optional<QString> expected = c.expected ? std::optional<QString>(q(c.expected)) : std::nullopt;
    EXPECT_EQ(showStatusLabel(episodes), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShowStatusLabelTest,
    ::testing::Values(
        StatusLabelCase{"NoEpisodes", {}, nullptr},
        StatusLabelCase{"AllSure", {{"Matched", 95, "auto"}, {"Matched", 60, "auto"}}, nullptr},
        StatusLabelCase{
            "SuspectBeatsEverything",
            {{"Matched", 20, "auto"}, {"Unmatched", {}, nullptr}, {"Mismatch", 80, nullptr}, {"Suspect", {}, nullptr}},
            "Not a show?"},
        StatusLabelCase{
            "MismatchBeatsUnmatched", {{"Unmatched", {}, nullptr}, {"Mismatch", 80, nullptr}}, "Check match"},
        StatusLabelCase{"Unidentified", {{"Matched", 99, "auto"}, {"Unidentified", {}, nullptr}}, "Needs match"},
        StatusLabelCase{"LowestUnsureMatch",
                        {{"Matched", 59, "auto"}, {"Matched", 12, nullptr}, {"Matched", 5, "user"}},
                        "Needs verification · 12%"},
        StatusLabelCase{"UserConfirmedMatchesDoNotCount", {{"Matched", 10, "user"}}, nullptr},
        StatusLabelCase{"UnknownConfidenceDoesNotCount", {{"Matched", {}, "auto"}, {"Unknown", 3, nullptr}}, nullptr}),
    [](const ::testing::TestParamInfo<StatusLabelCase>& info) { return std::string(info.param.name); });

}  // namespace
