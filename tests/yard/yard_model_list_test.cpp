/*
 * Checks which yard items the list shows, in which order, and what remains of a selection once
 * some rows are hidden. A filter carries type, status family, search text and sort key, and the
 * list function returns the matching items already sorted. The status rank drives the sort by
 * status, so the rank table and the expected orders further down must change together. Most
 * expectations compare whole id lists, which checks filtering and sorting in one step.
 */
#include "app/yard/media_item_status.h"
#include "app/yard/yard_list_view.h"

#include <gtest/gtest.h>

namespace {

using vlx::MediaItem;
using vlx::YardListFilter;

// Without a proposed name a search can match just the file name, so the items that set one show
// that both are searched.
MediaItem listItem(qint64 id, const char* file, const char* status, const char* type = "TV",
               std::optional<QString> newName = std::nullopt) {
    MediaItem m;
    m.id = id;
    m.fileName = QString::fromLatin1(file);
    m.status = vlx::StoredYardStatus::fromText(QString::fromLatin1(status));
    m.type = vlx::StoredYardItemType::fromText(QString::fromLatin1(type));
    m.newName = std::move(newName);
    return m;
}

// Lower ranks come first in an ascending sort by status.
struct RankCase {
    const char* status;
    int rank;
};

class StatusRank : public ::testing::TestWithParam<RankCase> {};

TEST_P(StatusRank, OrdersTheStatuses) {
    EXPECT_EQ(vlx::statusSortRank(vlx::StoredYardStatus::fromText(QString::fromLatin1(GetParam().status))),
              GetParam().rank);
}

// Ranks are groups and not unique numbers: Error and Name Conflict share 0, so another sort key
// has to order the items inside a group.
INSTANTIATE_TEST_SUITE_P(Cases, StatusRank,
                         ::testing::Values(RankCase{"Error", 0}, RankCase{"Name Conflict", 0}, RankCase{"Duplicate", 1},
                                           RankCase{"Version Conflict", 2}, RankCase{"Ambiguous", 3},
                                           RankCase{"Review", 4}, RankCase{"Ready (auto)", 5}, RankCase{"No Action", 6},
                                           RankCase{"Pending", 7}));

TEST(YardListFilter, TypeStatusFamilyAndSearch) {
    const std::vector<MediaItem> items{listItem(1, "Alpha.mkv", "Ready", "TV"),
                                       listItem(2, "beta.mkv", "Ambiguous", "Movie", QStringLiteral("Beta (2001).mkv")),
                                       listItem(3, "Gamma.mkv", "Version Conflict", "Movie"),
                                       listItem(4, "delta.mkv", "Error", "TV")};
    // Returns ids in the order shown, so an item in the wrong place fails just like a missing one.
    auto ids = [&](const YardListFilter& f) {
        QList<qint64> out;
        for (const auto& m : vlx::yardShownItems(items, f)) out << m.id;
        return out;
    };
    // An untouched filter hides nothing. If capitals were sorted ahead of small letters, Gamma
    // would come second and the order would be 1, 3, 2, 4.
    YardListFilter f;
    EXPECT_EQ(ids(f), (QList<qint64>{1, 2, 4, 3}));  // by file name, case-insensitive
    f.type = QStringLiteral("Movie");
    EXPECT_EQ(ids(f), (QList<qint64>{2, 3}));
    // Resetting the filter matters because its fields combine: with the type still set to Movie,
    // the next checks would pass for the wrong reason.
    f = {};
    // The status field names a family and not an exact status. Review takes in the Ambiguous item,
    // and Duplicate below takes in the Version Conflict.
    f.status = QStringLiteral("Review");
    EXPECT_EQ(ids(f), QList<qint64>{2});
    f.status = QStringLiteral("Duplicate");
    EXPECT_EQ(ids(f), QList<qint64>{3});
    f = {};
    // The year appears in the proposed name of item 2 and in no file name.
    f.search = QStringLiteral("2001");
    EXPECT_EQ(ids(f), QList<qint64>{2});
    f = {};
    // Descending by rank puts Ready ahead of Ambiguous (3), Version Conflict (2) and Error (0),
    // which happens to be the order of the ids.
    f.sortKey = QStringLiteral("status");
    f.ascending = false;
    EXPECT_EQ(ids(f), (QList<qint64>{1, 2, 3, 4}));
}

TEST(SwitchingYardSelection, KeepsTheSameSelectionWhenAllAreShown) {
    const std::vector<MediaItem> visible{listItem(3, "a", "Ready"), listItem(9, "b", "Ready")};
    const QSet<qint64> selection{3, 9};
    EXPECT_EQ(vlx::visibleSelection(selection, visible), selection);
    // Id 9 is still selected but its row is no longer shown, so it drops out. The result is what
    // the selection and the visible rows have in common.
    EXPECT_EQ(vlx::visibleSelection(selection, {listItem(3, "a", "Ready")}), QSet<qint64>{3});
    EXPECT_TRUE(vlx::visibleSelection({}, visible).isEmpty());
}

}  // namespace

namespace {

TEST(YardListFilter, VersionConflictsShowAsErrorsAndDuplicatesAndSearchReachesProposedNames) {
    const std::vector<MediaItem> items{listItem(1, "a.mkv", "Version Conflict"),
                                       listItem(2, "b.mkv", "Conflict"),
                                       listItem(3, "c.mkv", "Duplicate"),
                                       listItem(4, "d.mkv", "Ambiguous"),
                                       listItem(5, "show.e01.mkv", "Ready", "TV", QStringLiteral("Show - S01E01.mkv")),
                                       listItem(6, "x.mkv", "Pending"),
                                       listItem(7, "y.mkv", "Local Ready")};
    // Every query here sorts by status, so the expected lists follow the rank and not the file
    // name.
    const auto ids = [&](const char* status, const char* search = "") {
        YardListFilter f;
        f.status = QString::fromLatin1(status);
        f.search = QString::fromLatin1(search);
        f.sortKey = QStringLiteral("status");
        QList<qint64> out;
        for (const auto& m : vlx::yardShownItems(items, f)) out << m.id;
        return out;
    };
    EXPECT_EQ(ids("Error"), (QList<qint64>{2, 1}));  // the clash first, the version conflict after
    // Item 1 turns up here and under Error as well, so the status families overlap and their sizes
    // cannot be added up to a total.
    EXPECT_EQ(ids("Duplicate"), (QList<qint64>{3, 1}));
    EXPECT_EQ(ids("Ready"), (QList<qint64>{5, 7}));
    // The order follows the ranks: Conflict 0, Duplicate 1, Version Conflict 2, Ambiguous 3, then
    // the ready items, and Pending last with 7. Items 5 and 7 stand in file name order.
    EXPECT_EQ(ids("Pending"), (QList<qint64>{2, 3, 1, 4, 5, 7, 6}));  // no group: every status
    // The file name show.e01.mkv does not contain s01, so the hit comes from "Show - S01E01.mkv"
    // and shows that letter case is ignored.
    EXPECT_EQ(ids("All", "s01"), QList<qint64>{5});
}

}  // namespace
