#include "app/browse/movies/attention_flags.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct FlagsCase {
    const char* name;
    bool audioFlagged;
    bool shrinkCandidate;
    bool hasSubtitle;
    const char* integrityStatus;
    AttentionFlags expected;
};

void PrintTo(const FlagsCase& c, std::ostream* os) {
    *os << c.name;
}

class AttentionFlagsForTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(AttentionFlagsForTest, FlagsWhatTheFileNeedsAttentionFor) {
    const FlagsCase& c = GetParam();
    EXPECT_EQ(attentionFlagsFor(c.audioFlagged, c.shrinkCandidate, c.hasSubtitle, QString::fromUtf8(c.integrityStatus)),
              c.expected);
}

// The scan stores integrity states with a capital first letter; a broken file
// it found must be flagged as well as one another writer spelled in lower case.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttentionFlagsForTest,
    ::testing::Values(FlagsCase{"Clean", false, false, true, "OK", {0, 0, 0, 0}},
                      FlagsCase{"NoSubtitle", false, false, false, "Unknown", {1, 0, 0, 0}},
                      FlagsCase{"StructuralError", false, false, true, "structuralError", {0, 1, 0, 0}},
                      FlagsCase{"HashMismatch", false, false, true, "hashMismatch", {0, 1, 0, 0}},
                      FlagsCase{"FileNotFound", false, false, true, "fileNotFound", {0, 1, 0, 0}},
                      FlagsCase{"ScanSpelling", false, false, true, "StructuralError", {0, 1, 0, 0}},
                      FlagsCase{"OtherState", false, false, true, "structuralWarning", {0, 0, 0, 0}},
                      FlagsCase{"Audio", true, false, true, "OK", {0, 0, 1, 0}},
                      FlagsCase{"Compress", false, true, true, "OK", {0, 0, 0, 1}},
                      FlagsCase{"Everything", true, true, false, "hashMismatch", {1, 1, 1, 1}}),
    [](const ::testing::TestParamInfo<FlagsCase>& info) { return std::string(info.param.name); });

TEST(AttentionFlagsTest, AddsUpFieldByField) {
    const AttentionFlags episode1{1, 0, 1, 0};
    const AttentionFlags episode2{1, 1, 0, 0};
    const AttentionFlags show = episode1 + episode2;
    EXPECT_EQ(show, (AttentionFlags{2, 1, 1, 0}));
    EXPECT_TRUE(show.anySet());
    EXPECT_FALSE(AttentionFlags{}.anySet());
}

}  // namespace
