/*
 * Checks the path and kind helpers used when a library root is added: the kind guessed from a
 * folder's path, the labels and scan coverage of stored kind texts, and the overlap of a new path
 * with stored roots. The two table-driven suites run one body over many paths, and plain tests
 * cover the rest. No database or folder is set up, so the paths are handled here as text.
 */
#include "app/catalog/roots/root_kinds.h"
#include "app/catalog/roots/root_overlap.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

struct GuessCase {
    const char* path;
    const char* guess;
};

// GoogleTest finds this overload through the namespace of GuessCase and uses it to print the
// parameter, so a failing case is reported by its path instead of its raw bytes. It has to stay in
// the same namespace as the struct.
void PrintTo(const GuessCase& c, std::ostream* os) {
    *os << c.path;
}

class RootKindGuess : public ::testing::TestWithParam<GuessCase> {};

// Compares the stored text rather than a label, because "All" and "Media" share the label "Mixed"
// and would look alike.
TEST_P(RootKindGuess, FollowsTheFirstRuleThatHolds) {
    EXPECT_EQ(guessRootKind(QString::fromUtf8(GetParam().path)).text(), QString::fromUtf8(GetParam().guess));
}

// A year followed by numbers gives Home, but "2019 Holiday" falls through to "All". A longer word
// such as "Showcase" can still decide. Where the last folder says nothing, as with "Extras", the
// folder above it counts, with or without a closing slash.
INSTANTIATE_TEST_SUITE_P(Names, RootKindGuess,
                         ::testing::Values(GuessCase{"/data/Family Videos", "Home"},
                                           GuessCase{"/data/Camcorder", "Home"}, GuessCase{"/data/2019", "Home"},
                                           GuessCase{"/data/2019-07", "Home"}, GuessCase{"/data/2019 07 14", "Home"},
                                           GuessCase{"/data/2019 Holiday", "All"}, GuessCase{"/data/Photos", "Home"},
                                           GuessCase{"/data/Pictures/Holiday", "Home"},
                                           GuessCase{"/data/Movies", "Movie"}, GuessCase{"/data/TV/Films", "Movie"},
                                           GuessCase{"/data/Anime", "TV"}, GuessCase{"/data/Showcase", "TV"},
                                           GuessCase{"/data/Telephone", "Home"}, GuessCase{"/data/Music", "Media"},
                                           GuessCase{"/data/Movies/Extras", "Movie"},
                                           GuessCase{"/data/Series/Extras/", "TV"},
                                           GuessCase{"/data/Library/Stuff", "All"}));

TEST(RootKinds, DefaultAndLabelsReadOlderAndUnknownValues) {
    EXPECT_EQ(defaultRootKindFor(QStringLiteral("/data/Library/Stuff")), RootKind::Mixed);
    EXPECT_EQ(defaultRootKindFor(QStringLiteral("/data/Movies")), RootKind::Movie);
    // Two stored texts lead to one label, while a text that is no known kind, like "Photos", is
    // shown unchanged.
    EXPECT_EQ(rootKindLabel(StoredRootKind::fromText(QStringLiteral("All"))), QStringLiteral("Mixed"));
    EXPECT_EQ(rootKindLabel(StoredRootKind::fromText(QStringLiteral("Media"))), QStringLiteral("Mixed"));
    EXPECT_EQ(rootKindLabel(StoredRootKind::fromText(QStringLiteral("TV"))), QStringLiteral("TV shows"));
    EXPECT_EQ(rootKindLabel(StoredRootKind::fromText(QStringLiteral("Photos"))), QStringLiteral("Photos"));
    // A mixed root belongs to both scans and a home root to neither, so home videos are not picked
    // up as episodes or films.
    EXPECT_TRUE(coveredByTvScan(StoredRootKind::fromText(QStringLiteral("All")).value()) && coveredByMovieScan(StoredRootKind::fromText(QStringLiteral("All")).value()));
    EXPECT_FALSE(coveredByTvScan(StoredRootKind::fromText(QStringLiteral("Home")).value()) || coveredByMovieScan(StoredRootKind::fromText(QStringLiteral("Home")).value()));
    EXPECT_FALSE(coveredByTvScan(StoredRootKind::fromText(QStringLiteral("Movie")).value()));
}

TEST(RootOverlap, NormalisesButKeepsLetterCase) {
    // The outer blanks go, "//" becomes "/", "." is dropped and "Drama/.." cancels out, which
    // leaves "/media/TV" with its capitals.
    EXPECT_EQ(normaliseRootPath(QStringLiteral("  /media//TV/./Drama/../ ")), QStringLiteral("/media/TV"));
    // The closing slash is kept here, since without it the path would be empty.
    EXPECT_EQ(normaliseRootPath(QStringLiteral("/")), QStringLiteral("/"));
}

// An empty finding means no overlap; otherwise it holds the relation and the stored root as it was
// spelled.
struct OverlapCase {
    const char* added;
    std::optional<RootOverlapFinding> finding;
};

class RootOverlapFindings : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(RootOverlapFindings, FirstRootInAnyRelationDecides) {
    // The list order matters: the last root lies inside the second, so one added path can relate
    // to both.
    const QStringList stored{QStringLiteral("/media/TV/"), QStringLiteral("/media/Films"),
                             QStringLiteral("/media/Films/Extra")};
    EXPECT_EQ(findRootOverlap(QString::fromUtf8(GetParam().added), stored), GetParam().finding);
}

// "/media" contains all three roots and reports the first. "/media/Films/Extra/x" reports
// "/media/Films", the earlier match, not the closest. "/media/TV2" shows that a shared text prefix
// is not enough, and "/media/tv" that case counts.
INSTANTIATE_TEST_SUITE_P(
    Paths, RootOverlapFindings,
    ::testing::Values(
        OverlapCase{"/media/TV", RootOverlapFinding{RootOverlap::same, QStringLiteral("/media/TV/")}},
        OverlapCase{"/media//TV/", RootOverlapFinding{RootOverlap::same, QStringLiteral("/media/TV/")}},
        OverlapCase{"/media/TV/Drama", RootOverlapFinding{RootOverlap::insideExisting, QStringLiteral("/media/TV/")}},
        OverlapCase{"/media", RootOverlapFinding{RootOverlap::containsExisting, QStringLiteral("/media/TV/")}},
        OverlapCase{"/", RootOverlapFinding{RootOverlap::containsExisting, QStringLiteral("/media/TV/")}},
        OverlapCase{"/media/Films/Extra/x",
                    RootOverlapFinding{RootOverlap::insideExisting, QStringLiteral("/media/Films")}},
        OverlapCase{"/media/TV2", std::nullopt}, OverlapCase{"/media/tv", std::nullopt},
        OverlapCase{"   ", std::nullopt}));

TEST(RootOverlap, MessagesNameTheRootAsStored) {
    EXPECT_EQ(rootOverlapMessage({RootOverlap::same, QStringLiteral("/m/TV")}),
              QStringLiteral("That folder is already a library root."));
    EXPECT_EQ(rootOverlapMessage({RootOverlap::insideExisting, QStringLiteral("/m/TV")}),
              QStringLiteral("That folder is already covered by the library root \"/m/TV\". Adding it would index "
                             "everything inside it twice."));
    EXPECT_EQ(rootOverlapMessage({RootOverlap::containsExisting, QStringLiteral("/m/TV")}),
              QStringLiteral("That folder contains the existing library root \"/m/TV\". Adding it would index "
                             "everything inside that root twice \u2014 remove the inner root first if you want to "
                             "scan the whole folder."));
}

}  // namespace
