/*
 * Checks the short texts on a show's card and list row, which are worked out from the show's
 * episodes alone or with a map of missing counts per series. Rows are built in memory with only
 * the fields a case needs, then handed over as pointers. The order of the episodes matters for the
 * unsure reason and the missing count, where the first fitting episode decides.
 */
#include "app/browse/tvshows/show_card_text.h"
#include "tests/catalog/qt_printing.h"

#include "tests/browse/show_rows.h"

#include <gtest/gtest.h>

namespace vlx {

// gtest finds printers of the library's records by argument lookup in their namespace.
void PrintTo(const ShowCardFolderLine& line, std::ostream* os) {
    *os << line.folderName.toStdString() << " @ " << line.folderPath.toStdString();
}

namespace {

using namespace Qt::StringLiterals;

using test::pointers;

// An episode with nothing but its paths, which is all the folder line reads from it.
LibraryEpisode at(const QString& path, std::optional<QString> displayPath = std::nullopt) {
    LibraryEpisode e;
    e.filePath = path;
    e.displayPath = std::move(displayPath);
    return e;
}

TEST(ShowCardText, FolderLineShowsAFolderNameTheDisplayNameDoesNotSay) {
    struct Case {
        const char* path;
        const char* displayPath;  // nullptr: none
        const char* displayName;
        std::optional<ShowCardFolderLine> line;
    };
    // Case and punctuation do not count when comparing, so Show.Name says nothing new beside Show
    // Name. Season and Extras folders are skipped on the way up to the show's folder. The display
    // path wins over the file path unless it is empty. A file at the root has no folder to name,
    // and !!! has no letters or digits to compare.
    const Case cases[] = {
        {"/tv/Show.Name/Season 1/e.mkv", nullptr, "Show Name", std::nullopt},
        {"/tv/SHOW_NAME (US)/e.mkv", nullptr, "Show Name US", std::nullopt},
        {"/tv/Downloads/Season 1/e.mkv", nullptr, "Show Name", ShowCardFolderLine{u"Downloads"_s, u"/tv/Downloads"_s}},
        {"/disk/a/e.mkv", "/tv/Lost/Season 2/Extras/e.mkv", "Other", ShowCardFolderLine{u"Lost"_s, u"/tv/Lost"_s}},
        {"/disk/a/e.mkv", "", "Other", ShowCardFolderLine{u"a"_s, u"/disk/a"_s}},
        {"/e.mkv", nullptr, "Show", std::nullopt},
        {"e.mkv", nullptr, "Show", std::nullopt},
        {"/tv/!!!/e.mkv", nullptr, "Show", std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<LibraryEpisode> episodes{at(
            QString::fromUtf8(c.path), c.displayPath ? std::optional(QString::fromUtf8(c.displayPath)) : std::nullopt)};
        EXPECT_EQ(showCardFolderLine(pointers(episodes), QString::fromUtf8(c.displayName)), c.line) << c.path;
    }
    // Without episodes there is no path to take a folder from.
    EXPECT_EQ(showCardFolderLine({}, u"Show"_s), std::nullopt);
}

// Episode 0 fails on the lower-case prefix and 1 has no notes, so 2 decides and 3 is not reached.
// The prefix is cut off and a full stop added.
TEST(ShowCardText, UnsureReasonComesFromTheFirstUnsureEpisode) {
    std::vector<LibraryEpisode> episodes(4);
    episodes[0].matchNotes = u"unsure: lower case does not count"_s;
    episodes[2].matchNotes = u"Unsure: the year differs"_s;
    episodes[3].matchNotes = u"Unsure: a later reason"_s;
    EXPECT_EQ(unsureReason(pointers(episodes)), u"the year differs."_s);
    episodes[2].matchNotes.reset();
    episodes[3].matchNotes = u"Unsure: "_s;
    // With nothing behind the prefix, only the full stop is left. The episode still counts as
    // unsure, unlike one without notes.
    EXPECT_EQ(unsureReason(pointers(episodes)), u"."_s);
    episodes.pop_back();
    EXPECT_EQ(unsureReason(pointers(episodes)), std::nullopt);
}

TEST(ShowCardText, FactsCountDistinctSeasonsWithSpecialsButNotUnnumbered) {
    const auto facts = [](std::vector<std::optional<qint64>> seasons) {
        std::vector<LibraryEpisode> episodes(seasons.size());
        for (size_t i = 0; i < seasons.size(); ++i) episodes[i].season = seasons[i];
        return showFactsText(pointers(episodes));
    };
    EXPECT_EQ(facts({0, 0}), u"2 ep · 1 season"_s);
    EXPECT_EQ(facts({std::nullopt, std::nullopt, std::nullopt}), u"3 ep · 0 seasons"_s);
    // Seasons 1, 2 and 0 make three: the second 2 adds nothing, and the episode without a season
    // counts only as an episode.
    EXPECT_EQ(facts({1, 2, 2, 0, std::nullopt}), u"5 ep · 3 seasons"_s);
    EXPECT_EQ(facts({}), u"0 ep · 0 seasons"_s);
}

TEST(ShowCardText, RowSecondLineAddsMismatchedAndMissingOnlyAboveZero) {
    // The counts are episodes, with subtitles, mismatched and missing. The blanks after "with
    // subs" stay when the mismatched part is left out, so the texts are compared blank for blank.
    const std::pair<ShowRowCounts, const char*> cases[] = {
        {{1, 0, 0, 0}, "1 episodes  |  0 with subs  "},
        {{8, 5, 2, 0}, "8 episodes  |  5 with subs  |  2 mismatched"},
        {{8, 5, 0, 3}, "8 episodes  |  5 with subs    |  3 missing"},
        {{8, 5, 1, 1}, "8 episodes  |  5 with subs  |  1 mismatched  |  1 missing"},
    };
    for (const auto& [counts, line] : cases) EXPECT_EQ(showRowSecondLine(counts), QString::fromUtf8(line));
}

TEST(ShowCardText, RowCountsTakeTheMissingCountOfTheFirstEpisodeWithASeries) {
    std::vector<LibraryEpisode> episodes(4);
    // An id of 0 counts as no series, so episode 1 with series 20 is the first that has one.
    episodes[0].seriesTvdbId = 0;
    episodes[1].seriesTvdbId = 20;
    episodes[1].hasSubtitle = true;
    episodes[1].matchStatus = u"Mismatch"_s;
    episodes[2].seriesTvdbId = 10;
    episodes[2].matchStatus = u"mismatch"_s;
    episodes[3].hasSubtitle = true;
    // Series 20 gives 3 missing; the 7 of series 10 is not used. Only one mismatch is counted,
    // because the status is compared with its capital letter.
    EXPECT_EQ(showRowCounts(pointers(episodes), {{10, 7}, {20, 3}}), (ShowRowCounts{4, 2, 1, 3}));
    // Series 20 is not in the map, so the missing count is 0. The search does not go on to series
    // 10.
    EXPECT_EQ(showRowCounts(pointers(episodes), {{10, 7}}), (ShowRowCounts{4, 2, 1, 0}));
}

TEST(ShowCardText, MissingPills) {
    // The pill uses the true minus sign, U+2212, and not a hyphen.
    EXPECT_EQ(missingPillText(3), u"\u22123"_s);
    EXPECT_EQ(missingRowPillText(3), u"3 missing"_s);
    EXPECT_EQ(missingRowPillTooltip(1), u"1 missing episode"_s);
    EXPECT_EQ(missingRowPillTooltip(12), u"12 missing episodes"_s);
}

}  // namespace
}  // namespace vlx
