// Marking a duplicate group as intentional takes it out of the last scan at
// once and Undo puts it back where it was, its recommendation with it.
#include "app/trash/duplicates/duplicate_group_hiding.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The key goes into the paths and file names, so groups with different keys share no member: "B"
// gives /films/B-1.mkv and /films/B-2.mkv.
DuplicateGroup group(const QString& key) {
    DuplicateGroupMember a;
    a.path = u"/films/"_s + key + u"-1.mkv"_s;
    a.fileName = key + u"-1.mkv"_s;
    a.kind = u"movie"_s;
    DuplicateGroupMember b = a;
    b.path = u"/films/"_s + key + u"-2.mkv"_s;
    b.fileName = key + u"-2.mkv"_s;
    return DuplicateGroup{DuplicateGroupType::namingDuplicate, key, {a, b}};
}

// Keeps the first member. The reason carries the key, so a recommendation can be traced to its
// group after positions have shifted; recommendationPlaces cuts off the five characters of "keep "
// to get it back.
DuplicateRecommendation recommendationFor(const DuplicateGroup& of) {
    return DuplicateRecommendation{of.members[0], {of.members[1]}, u"keep "_s + of.key};
}

// A scan without a group list and one with an empty list both give an empty result here, so a test
// that must tell them apart looks at scan.groups itself.
QStringList keysOf(const LastDuplicateScan& scan) {
    QStringList keys;
    for (const DuplicateGroup& listed : scan.groups.value_or(std::vector<DuplicateGroup>{})) keys << listed.key;
    return keys;
}

// Which group's recommendation sits at each position, as "<position>=<key>".
QStringList recommendationPlaces(const LastDuplicateScan& scan) {
    QStringList places;
    // The key of an entry is the index of its group in scan.groups. Whatever inserts or removes a
    // group must therefore move the entries behind it as well.
    for (const auto& [at, recommendation] : scan.recommendations)
        places << QString::number(at) + u"="_s + recommendation.reason.mid(5);
    return places;
}

LastDuplicateScan scanOfABC() {
    LastDuplicateScan scan;
    scan.groups = std::vector<DuplicateGroup>{group(u"A"_s), group(u"B"_s), group(u"C"_s)};
    // Each group gets the recommendation for its own index, so the places start as 0=A, 1=B, 2=C.
    for (int i = 0; i < 3; ++i) scan.recommendations.emplace(i, recommendationFor((*scan.groups)[std::size_t(i)]));
    scan.scanTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    // A file of group B is in the seen times too, so the scan holds something about B besides its
    // group and recommendation while B is hidden.
    scan.seen.insert(u"/films/B-1.mkv"_s, *scan.scanTime);
    return scan;
}

TEST(DuplicateGroupHiding, HidingAndRestoringTheMiddleGroupGivesBackTheSameScan) {
    LastDuplicateScan scan = scanOfABC();
    const LastDuplicateScan before = scan;

    // The middle group is the telling one: A before it must stay at its index while C behind it
    // must move.
    const std::optional<HiddenDuplicateGroup> hidden = hideDuplicateGroup(scan, u"B"_s);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->position, 1);
    EXPECT_EQ(hidden->group.key, u"B"_s);
    ASSERT_TRUE(hidden->recommendation);
    EXPECT_EQ(hidden->recommendation->reason, u"keep B"_s);
    EXPECT_EQ(keysOf(scan), (QStringList{u"A"_s, u"C"_s}));
    // C went from index 2 to 1 and its recommendation moved along. Left at 2 it would point past
    // the end of the list, and B's entry left at 1 would be shown for C.
    EXPECT_EQ(recommendationPlaces(scan), (QStringList{u"0=A"_s, u"1=C"_s}));

    // What hiding returned is all that restoring needs: C and its recommendation go back to 2 and
    // B takes index 1 again.
    restoreDuplicateGroup(scan, hidden->position, hidden->group, hidden->recommendation);
    EXPECT_EQ(scan, before);
}

TEST(DuplicateGroupHiding, HidingWhatIsNotListedChangesNothing) {
    LastDuplicateScan scan = scanOfABC();
    const LastDuplicateScan before = scan;
    EXPECT_FALSE(hideDuplicateGroup(scan, u"b"_s));  // keys are exact: "b" is not "B"
    EXPECT_EQ(scan, before);

    LastDuplicateScan nothingScanned;
    EXPECT_FALSE(hideDuplicateGroup(nothingScanned, u"A"_s));
    // A scan without a list stays without one; the failed search must not turn it into a scan that
    // found no groups.
    EXPECT_FALSE(nothingScanned.groups);
}

TEST(DuplicateGroupHiding, RestoringPlacesTheGroupAndShiftsLaterRecommendations) {
    // places lists the recommendations expected afterwards; a group without one leaves a gap in
    // the positions.
    struct Case {
        const char* name;
        int position;
        bool withRecommendation;
        QStringList keys;
        QStringList places;
    };
    // The scan holds three groups, so valid insert positions are 0 to 3: 5 becomes 3 and -2
    // becomes 0. Recommendations at or behind the insert position move up by one even when the new
    // group brings none, so inserting D at 1 without one turns 1=B and 2=C into 2=B and 3=C and
    // leaves 1 free.
    const std::vector<Case> cases{
        {"beyond the end appends", 5, true, {u"A"_s, u"B"_s, u"C"_s, u"D"_s}, {u"0=A"_s, u"1=B"_s, u"2=C"_s, u"3=D"_s}},
        {"at the front", 0, true, {u"D"_s, u"A"_s, u"B"_s, u"C"_s}, {u"0=D"_s, u"1=A"_s, u"2=B"_s, u"3=C"_s}},
        {"below zero counts as the front", -2, false, {u"D"_s, u"A"_s, u"B"_s, u"C"_s}, {u"1=A"_s, u"2=B"_s, u"3=C"_s}},
        {"without a recommendation only shifts",
         1,
         false,
         {u"A"_s, u"D"_s, u"B"_s, u"C"_s},
         {u"0=A"_s, u"2=B"_s, u"3=C"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LastDuplicateScan scan = scanOfABC();
        const DuplicateGroup d = group(u"D"_s);
        restoreDuplicateGroup(scan, c.position, d,
                              c.withRecommendation ? std::optional(recommendationFor(d)) : std::nullopt);
        EXPECT_EQ(keysOf(scan), c.keys);
        EXPECT_EQ(recommendationPlaces(scan), c.places);
    }
}

TEST(DuplicateGroupHiding, RestoringAGroupThatIsListedAgainChangesNothing) {
    LastDuplicateScan scan = scanOfABC();
    const LastDuplicateScan before = scan;
    // C is already listed at 2 with a recommendation. The call asks for position 0 and brings
    // none, yet C neither moves, nor appears twice, nor loses its recommendation.
    restoreDuplicateGroup(scan, 0, group(u"C"_s), std::nullopt);
    EXPECT_EQ(scan, before);
}

TEST(DuplicateGroupHiding, RestoringBeforeAnyScanMakesAListOfOne) {
    LastDuplicateScan scan;
    const DuplicateGroup a = group(u"A"_s);
    // Position 3 in a scan without a list ends up as 0, for the group and for its recommendation
    // alike. The list is created on the way.
    restoreDuplicateGroup(scan, 3, a, recommendationFor(a));
    EXPECT_EQ(keysOf(scan), QStringList{u"A"_s});
    EXPECT_EQ(recommendationPlaces(scan), QStringList{u"0=A"_s});
}

}  // namespace
}  // namespace vlx
