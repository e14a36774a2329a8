/*
 * Tests the functions behind a list of related files: the texts for a group and its files, the
 * button that selects a whole group, and the ids handed back at the end. The selection is a plain
 * set of item ids shared by all groups, while the order of the answer comes from the groups.
 */
#include "app/yard/views/related_files.h"
#include "tests/yard/yard_views_fixture.h"

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// Builds a group from its label, items and shown names. The names default to none, in which case
// files go by their own names.
RelatedFilesGroup group(std::optional<QString> label, std::vector<MediaItem> items, QStringList names = {}) {
    return RelatedFilesGroup{std::move(label), std::move(items), std::move(names)};
}

TEST(YardRelatedFiles, HeaderCountsTheFilesAndNamesAnUnlabelledGroupShow) {
    EXPECT_EQ(relatedGroupHeader(group(QStringLiteral("Example Show (UK)"), {yardTvItem(1, QStringLiteral("a.mkv"))})),
              QStringLiteral("Example Show (UK) (1)"));
    EXPECT_EQ(relatedGroupHeader(group(
                  std::nullopt, {yardTvItem(1, QStringLiteral("a.mkv")), yardTvItem(2, QStringLiteral("b.mkv"))})),
              QStringLiteral("Show (2)"));
}

TEST(YardRelatedFiles, ACandidateIsListedUnderItsGivenNameElseItsFileName) {
    // The names belong to the items by position. There are two items but one name, so index 1 has
    // to fall back to the file name instead of reading past the end.
    const RelatedFilesGroup g = group(
        QStringLiteral("Show"), {yardTvItem(1, QStringLiteral("one.mkv")), yardTvItem(2, QStringLiteral("two.mkv"))},
        {QStringLiteral("Shown One.mkv")});
    EXPECT_EQ(relatedCandidateName(g, 0), QStringLiteral("Shown One.mkv"));
    EXPECT_EQ(relatedCandidateName(g, 1), QStringLiteral("two.mkv"));
}

TEST(YardRelatedFiles, TheGroupButtonEmptiesOrFillsOnlyItsOwnGroup) {
    const RelatedFilesGroup mine = group(
        QStringLiteral("Example Show"), {yardTvItem(1, QStringLiteral("a.mkv")), yardTvItem(2, QStringLiteral("b.mkv")),
                                         yardTvItem(3, QStringLiteral("c.mkv"))});
    const RelatedFilesGroup other = group(QStringLiteral("Other"), {yardTvItem(7, QStringLiteral("x.mkv"))});
    QSet<qint64> selected{1, 2, 3, 7};
    EXPECT_EQ(groupSelectionButtonText(mine, selected), QStringLiteral("Deselect all"));
    // All of 1, 2 and 3 are selected, so they are taken out. The 7 belongs to the other group and
    // must survive.
    toggleWholeGroup(mine, selected);
    EXPECT_EQ(selected, QSet<qint64>{7});
    EXPECT_EQ(groupSelectionButtonText(mine, selected), QStringLiteral("Select all"));

    selected.insert(2);
    toggleWholeGroup(mine, selected);  // partly selected: everything goes in
    EXPECT_EQ(selected, (QSet<qint64>{1, 2, 3, 7}));
}

TEST(YardRelatedFiles, TheFirstGroupIsPreselectedAndTheAnswerKeepsTheGroupsOrder) {
    const std::vector<RelatedFilesGroup> groups = {
        group(QStringLiteral("Example Show"),
              {yardTvItem(5, QStringLiteral("a.mkv")), yardTvItem(2, QStringLiteral("b.mkv"))}),
        group(QStringLiteral("Other (unparsed show)"),
              {yardTvItem(9, QStringLiteral("c.mkv")), yardTvItem(1, QStringLiteral("d.mkv"))}),
    };
    const QSet<qint64> pre = preselectedRelatedIds(groups);
    EXPECT_EQ(pre, (QSet<qint64>{5, 2}));
    EXPECT_TRUE(preselectedRelatedIds({}).isEmpty());
    // A set has no order, so the groups are walked instead: 5 is not selected, 2 is, then come 9
    // and 1 as they stand in the second group.
    EXPECT_EQ(selectedRelatedIds(groups, QSet<qint64>{1, 2, 9}), (QList<qint64>{2, 9, 1}));
    EXPECT_TRUE(hasRelatedCandidates(groups));
    // A group without files does not count as something to offer.
    EXPECT_FALSE(hasRelatedCandidates({group(QStringLiteral("Empty"), {})}));
}

}  // namespace
}  // namespace vlx::test
