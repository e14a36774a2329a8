// What a duplicate group's card says: the kind, the quality chips, the
// resolutions kept on purpose and the pick-two choice for comparing.
#include "app/trash/duplicates/duplicate_card_texts.h"

#include "app/core/formatters.h"
#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A resolution or size left out stays empty, which is how the tests below describe a copy whose
// value is not known. The file name is the part after the last slash, so /m/big.mkv gives big.mkv.
DuplicateGroupMember copyOf(const QString& path, const QString& kind, std::optional<QString> resolution = {},
                            std::optional<qint64> size = {}) {
    DuplicateGroupMember copy;
    copy.path = path;
    copy.fileName = path.section(u'/', -1);
    copy.kind = kind;
    copy.resolution = std::move(resolution);
    copy.size = size;
    return copy;
}

// For sameMatch the label depends on the kinds of the copies. A single film among episodes is
// enough for the film wording, and an empty group gets it too, so a check that every copy is an
// episode must not count as passed when there are no copies.
TEST(DuplicateCardTexts, KindLabelNamesEpisodesOnlyWhenEveryCopyIsOne) {
    struct Case {
        const char* name;
        DuplicateGroupType type;
        std::vector<DuplicateGroupMember> copies;
        QString label;
    };
    const auto episode = copyOf(u"/tv/a.mkv"_s, u"episode"_s);
    const auto film = copyOf(u"/m/a.mkv"_s, u"movie"_s);
    const std::vector<Case> cases{
        {"content", DuplicateGroupType::contentDuplicate, {film, film}, u"Different name, same file"_s},
        {"naming", DuplicateGroupType::namingDuplicate, {film, film}, u"Different file, same item"_s},
        {"both", DuplicateGroupType::both, {film, film}, u"Same file and same item"_s},
        {"episodes", DuplicateGroupType::sameMatch, {episode, episode}, u"Matched to the same episode"_s},
        {"one film among episodes", DuplicateGroupType::sameMatch, {episode, film}, u"Matched to the same film"_s},
        {"no copies", DuplicateGroupType::sameMatch, {}, u"Matched to the same film"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(duplicateKindLabel(DuplicateGroup{c.type, u"k"_s, c.copies}), c.label);
    }
}

TEST(DuplicateCardTexts, VerdictChipForKnownUnknownAndMissingVerdicts) {
    struct Case {
        std::optional<QString> verdict;
        std::optional<VerdictChip> chip;
    };
    // A verdict name without a label of its own still gets a chip with a question mark. The word
    // unknown and a missing verdict both give no chip, so those two cannot be told apart on the
    // card.
    const std::vector<Case> cases{
        {u"good"_s, VerdictChip{u"Good"_s, VerdictChipTone::good}},
        {u"overCompressed"_s, VerdictChip{u"Low"_s, VerdictChipTone::low}},
        {u"largerThanNeeded"_s, VerdictChip{u"Oversized"_s, VerdictChipTone::oversized}},
        {u"mystery"_s, VerdictChip{u"?"_s, VerdictChipTone::unknownName}},
        {u"unknown"_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict.value_or(u"<none>"_s).toStdString());
        EXPECT_EQ(verdictChip(c.verdict), c.chip);
    }
}

TEST(DuplicateCardTexts, ResolutionPanelListsDistinctResolutionsInCopyOrder) {
    struct Case {
        const char* name;
        DuplicateGroupType type;
        std::vector<std::optional<QString>> resolutions;
        QStringList labels;
    };
    // The list keeps the order of first appearance: 1080p, none, 720p, 1080p becomes 1080p, 720p.
    // It is empty when fewer than two different resolutions remain, and also for a content
    // duplicate whose copies claim different ones.
    const std::vector<Case> cases{
        {"two resolutions", DuplicateGroupType::namingDuplicate, {u"2160p"_s, u"1080p"_s}, {u"2160p"_s, u"1080p"_s}},
        {"a copy without one adds nothing",
         DuplicateGroupType::namingDuplicate,
         {u"1080p"_s, std::nullopt, u"720p"_s, u"1080p"_s},
         {u"1080p"_s, u"720p"_s}},
        {"one resolution is no variant", DuplicateGroupType::namingDuplicate, {u"1080p"_s, u"1080p"_s}, {}},
        {"identical contents never", DuplicateGroupType::contentDuplicate, {u"2160p"_s, u"1080p"_s}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuplicateGroup group{c.type, u"k"_s, {}};
        // The counter gives the copies different paths, /m/1.mkv, /m/2.mkv and so on, so that
        // nothing but the resolution repeats within a group.
        int n = 0;
        for (const auto& resolution : c.resolutions)
            group.members.push_back(copyOf(u"/m/%1.mkv"_s.arg(++n), u"movie"_s, resolution));
        EXPECT_EQ(variantResolutions(group), c.labels);
    }
}

TEST(DuplicateCardTexts, PickTwoStartsWithTheTwoLargestAndNeverHoldsMoreThanTwo) {
    // The copies go in as 2 GB, no size, 4 GB and come out as big, small, nosize: a copy without a
    // size sorts after those that have one.
    const auto sorted = copiesBySizeDescending({copyOf(u"/m/small.mkv"_s, u"movie"_s, {}, 2'000'000'000),
                                                copyOf(u"/m/nosize.mkv"_s, u"movie"_s),
                                                copyOf(u"/m/big.mkv"_s, u"movie"_s, u"2160p"_s, 4'000'000'000)});
    // Guards the indexing of sorted here and at the end of the test.
    ASSERT_EQ(sorted.size(), 3U);
    EXPECT_EQ(sorted[0].fileName, u"big.mkv"_s);
    EXPECT_EQ(sorted[1].fileName, u"small.mkv"_s);
    EXPECT_EQ(sorted[2].fileName, u"nosize.mkv"_s);

    // The selection is told the number of rows and nothing about the copies. Rows 0 and 1 are the
    // two largest just because the caller lists the copies by falling size first.
    PickTwoSelection picks(3);
    EXPECT_EQ(picks.pickedRows(), (std::vector<int>{0, 1}));
    picks.setTicked(2, true);  // the 4 GB copy was ticked earliest
    EXPECT_FALSE(picks.isTicked(0));
    EXPECT_EQ(picks.pickedRows(), (std::vector<int>{1, 2}));
    // One tick is left, on row 2. The selection then reports no rows at all instead of a single
    // one, so a comparison cannot start with half a pair.
    picks.setTicked(1, false);
    EXPECT_FALSE(picks.isComplete());
    EXPECT_TRUE(picks.pickedRows().empty());
    // Row 0 is ticked after row 2, yet the result is 0, 2: picked rows are given in row order, not
    // in the order of ticking.
    picks.setTicked(0, true);
    EXPECT_EQ(picks.pickedRows(), (std::vector<int>{0, 2}));

    auto scored = sorted[0];
    // The score is shown with one decimal, so 7.26 reads 7.3.
    scored.qualityScore = 7.26;
    EXPECT_EQ(pickTwoDetail(scored), u"2160p · %1 · Quality 7.3"_s.arg(formatByteSize(4'000'000'000)));
    // This copy has no resolution, size or score. The detail line still has its three parts, with
    // the missing size written as zero bytes.
    EXPECT_EQ(pickTwoDetail(sorted[2]), u"Unknown res · %1 · Not analyzed"_s.arg(formatByteSize(0)));
}

}  // namespace
}  // namespace vlx
