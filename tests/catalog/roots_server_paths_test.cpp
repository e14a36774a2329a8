/*
 * Checks how a server's folder prefix is matched to a local library root from nothing but two
 * lists of paths. A table of cases goes through one parameterised test that compares the prefix,
 * the root and the score of the suggestion. Plain tests then pin the candidate folders, the sample
 * path, the choice lists and the helpers that cut a tail or trailing separators off a path.
 */
#include "app/catalog/roots/server_path_inference.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

// The score is the number of folders at the end of the root that appear in the same order in a
// server path. "D:\Media\TV" against "/mnt/data/Media/TV/Show/S01/e.mkv" scores 2, for Media and
// TV, and what stands before them, "/mnt/data", is the prefix.
struct InferenceCase {
    const char* name;
    QStringList roots;
    QStringList serverPaths;
    const char* serverPrefix;
    const char* libraryRoot;
    int score;
};

// GoogleTest finds this by argument-dependent lookup, so a failure names the case instead of
// dumping the struct's bytes.
void PrintTo(const InferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerPathInference : public ::testing::TestWithParam<InferenceCase> {};

// The assertion has to come first, since the lines after it dereference the optional.
TEST_P(ServerPathInference, ProposesPrefixRootAndScore) {
    const InferenceCase& c = GetParam();
    const auto suggestion = inferServerPathMapping(c.roots, c.serverPaths);
    ASSERT_TRUE(suggestion.has_value());
    EXPECT_EQ(suggestion->serverPrefix, QString::fromUtf8(c.serverPrefix));
    EXPECT_EQ(suggestion->libraryRoot, QString::fromUtf8(c.libraryRoot));
    EXPECT_EQ(suggestion->score, c.score);
}

// With "D:\TV" and "/tv/Show/e.mkv" the match starts at the top of the server path, which leaves
// an empty prefix, so the first candidate folder "/tv" is proposed while the score stays 1. When
// no folder matches, the first candidate and the root still come back, with score 0 to mark them
// as a mere guess.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerPathInference,
    ::testing::Values(InferenceCase{"PrefixInFrontOfTheRootsLastFolders",
                                    {QStringLiteral("D:\\Media\\TV")},
                                    {QStringLiteral("/mnt/data/Media/TV/Show/S01/e.mkv")},
                                    "/mnt/data",
                                    "D:\\Media\\TV",
                                    2},
                      InferenceCase{"EmptyPrefixFallsBackToTheFirstCandidate",
                                    {QStringLiteral("D:\\TV")},
                                    {QStringLiteral("/tv/Show/e.mkv")},
                                    "/tv",
                                    "D:\\TV",
                                    1},
                      InferenceCase{"LongerTailWins",
                                    {QStringLiteral("D:\\A"), QStringLiteral("E:\\B\\A")},
                                    {QStringLiteral("/srv/B/A/x.mkv")},
                                    "/srv",
                                    "E:\\B\\A",
                                    2},
                      InferenceCase{"CaseIsIgnored",
                                    {QStringLiteral("d:\\media\\tv")},
                                    {QStringLiteral("/Volume1/Media/TV/Show/e.mkv")},
                                    "/Volume1",
                                    "d:\\media\\tv",
                                    2},
                      InferenceCase{"LinuxRootOnLinuxServer",
                                    {QStringLiteral("/home/me/Videos/TV"), QStringLiteral("/home/me/Videos/TV/")},
                                    {QStringLiteral(""), QStringLiteral("/data/TV/Show/S01/e.mkv")},
                                    "/data",
                                    "/home/me/Videos/TV",
                                    1},
                      InferenceCase{"NothingMatchesGivesScoreZero",
                                    {QStringLiteral("/home/me/Films")},
                                    {QStringLiteral("/data/TV/Show/e.mkv")},
                                    "/data",
                                    "/home/me/Films",
                                    0}));

TEST(ServerPathInference, CandidatesAreAncestorFoldersWithoutBareDrives) {
    // The two spellings of C:\Media\TV fold into one entry that keeps the first spelling. "C:"
    // alone is left out, and "x.mkv" has no folder to offer.
    EXPECT_EQ(serverPrefixCandidates({QStringLiteral("C:\\Media\\TV\\x.mkv"), QStringLiteral("c:/media/tv/y.mkv"),
                                      QStringLiteral("x.mkv")}),
              (QStringList{QStringLiteral("C:\\Media"), QStringLiteral("C:\\Media\\TV")}));
    // A server path without a folder yields no candidate, so there is no suggestion at all, unlike
    // a mismatch, which gives one with score 0.
    EXPECT_FALSE(inferServerPathMapping({QStringLiteral("/tv")}, {QStringLiteral("x.mkv")}).has_value());
    // A root of blanks counts as no root.
    EXPECT_FALSE(inferServerPathMapping({QStringLiteral("  ")}, {QStringLiteral("/a/x.mkv")}).has_value());
}

TEST(ServerPathInference, SuggestionKeepsTheSampleAndTheChoiceLists) {
    const auto suggestion = inferServerPathMapping({QStringLiteral("/m/Films"), QStringLiteral("/m/TV")},
                                                   {QStringLiteral("/s/Other/a.mkv"), QStringLiteral("/s/TV/b.mkv")});
    ASSERT_TRUE(suggestion.has_value());
    // The sample is the path that matched a root, not the first in the list: "/s/Other/a.mkv"
    // shares no folder with either root.
    EXPECT_EQ(suggestion->samplePath, QStringLiteral("/s/TV/b.mkv"));
    EXPECT_EQ(suggestion->serverCandidates,
              (QStringList{QStringLiteral("/s"), QStringLiteral("/s/Other"), QStringLiteral("/s/TV")}));
    EXPECT_EQ(suggestion->libraryRoots, (QStringList{QStringLiteral("/m/Films"), QStringLiteral("/m/TV")}));
}

TEST(ServerPathInference, PrefixHelpers) {
    EXPECT_EQ(prefixBeforeTail(QStringLiteral("/a/b/c.mkv"), QStringLiteral("b/c.mkv")), QStringLiteral("/a"));
    // A tail that covers the whole path leaves nothing in front of it.
    EXPECT_EQ(prefixBeforeTail(QStringLiteral("a/b"), QStringLiteral("a/b")), QString());
    // A tail longer than the path cannot be cut off, so the path comes back unchanged.
    EXPECT_EQ(prefixBeforeTail(QStringLiteral("a/b"), QStringLiteral("x/a/b")), QStringLiteral("a/b"));
    EXPECT_EQ(prefixBeforeTail(QStringLiteral("/a/b"), QString()), QStringLiteral("/a/b"));
    EXPECT_EQ(stripTrailingSeparators(QStringLiteral("/a\\//")), QStringLiteral("/a"));
    // Both candidates contain the path, and the deeper one wins.
    EXPECT_EQ(pickServerCandidate(QStringLiteral("/srv/data/x"), {QStringLiteral("/srv"), QStringLiteral("/srv/data")}),
              QStringLiteral("/srv/data"));
    // A sibling folder whose name merely starts with a candidate's is not below it.
    EXPECT_EQ(pickServerCandidate(QStringLiteral("/data/TV2/x"), {QStringLiteral("/data"), QStringLiteral("/data/TV")}),
              QStringLiteral("/data"));
}

}  // namespace
