/*
 * Checks how Yard items that stand for the same episode are found and judged. The plain tests feed
 * `sameEpisodeGroups` and `looksMalformedName` with values built in memory. The fixture tests
 * store items for files on disk, run `checkSameEpisodeDuplicates` and read back the status,
 * message, new name and hash it left on each row. Grouping only says which items compete; the
 * later tests show that path, content and file name then decide what becomes of them.
 */
#include "app/core/file_hash.h"
#include "app/yard/intake/same_episode_duplicates.h"
#include "tests/yard/yard_intake_fixture.h"

namespace vlx::test {
namespace {

// Builds an item without touching disk or database. The id is set by hand because the groups are
// reported by id, and show and season are optional so that items lacking them can be tried.
MediaItem episode(qint64 id, const QString& fileName, std::optional<qint64> tvdb, std::optional<qint64> season,
                  qint64 number, const QString& status = QStringLiteral("Ready")) {
    MediaItem item;
    item.id = id;
    item.originalPath = QStringLiteral("/media/in/") + fileName;
    item.fileName = fileName;
    item.type = YardItemType::Tv;
    item.tvdbId = tvdb;
    item.season = season;
    item.episode = number;
    item.status = StoredYardStatus::fromText(status);
    return item;
}

TEST(SameEpisodeGroups, GroupsByShowSeasonEpisodeAndByTargetName) {
    // By show, 1 and 3 have no TVDB id and meet on the first five characters of their names, while
    // 9 and 10 meet on id 99. No other show group forms: 4 is the only item with 77-1-2, 5 and 6
    // have no season and 6 is Pending, and 8 is No Action, which leaves 7 alone.
    std::vector<MediaItem> items{
        episode(1, QStringLiteral("Abcde.S01E02.mkv"), std::nullopt, 1, 2),
        episode(2, QStringLiteral("abcde 1x02.mkv"), std::nullopt, 1, 2, QStringLiteral("Review")),
        episode(3, QStringLiteral("Abcde.S01E02.720p.mkv"), std::nullopt, 1, 2, QStringLiteral("Local Ready")),
        episode(4, QStringLiteral("Other.S01E02.mkv"), 77, 1, 2),
        episode(5, QStringLiteral("Other.E02.mkv"), 77, std::nullopt, 2),
        episode(6, QStringLiteral("Other - 02.mkv"), 77, std::nullopt, 2, QStringLiteral("Pending")),
        episode(7, QStringLiteral("Third.S02E01.mkv"), 88, 2, 1),
        episode(8, QStringLiteral("Third.S02E01.mkv"), 88, 2, 1, QStringLiteral("No Action")),
        episode(9, QStringLiteral("Fourth.S01E01.mkv"), 99, 1, 1),
        episode(10, QStringLiteral("Fourth 1x01.mkv"), 99, 1, 1),
    };
    // The first five characters are compared as they stand: "abcde" is another show than "Abcde".
    items[0].newName = QStringLiteral("Twice.mkv");
    // Target names are compared across shows and without regard to case, so "TWICE.mkv" of item 7
    // joins items 1 and 3 although its show is another.
    items[2].newName = QStringLiteral("Twice.mkv");
    items[6].newName = QStringLiteral("TWICE.mkv");
    items[3].newName = QStringLiteral("Show - S01E02.mkv");
    // Spaces around the name and its case are ignored, so this equals the name of item 4. That
    // brings 5 into a group although it has no season.
    items[4].newName = QStringLiteral(" show - s01e02.mkv ");
    items[8].newName = QStringLiteral("Fourth - S01E01.mkv");
    // Items 9 and 10 share a target name too, but they already form the group "99-1-1". The same
    // set of ids is not reported a second time, so no target group for them is expected below.
    items[9].newName = QStringLiteral("Fourth - S01E01.mkv");

    const std::vector<SameEpisodeGroup> groups = sameEpisodeGroups(items);
    // The order is checked as well: groups by show come before groups by target name, and within
    // each kind the one whose first item comes earlier stands first.
    const std::vector<std::pair<QString, std::vector<qint64>>> expected{
        {QStringLiteral("Abcde-1-2"), {1, 3}},
        {QStringLiteral("99-1-1"), {9, 10}},
        {QStringLiteral("target:twice.mkv"), {1, 3, 7}},
        {QStringLiteral("target:show - s01e02.mkv"), {4, 5}},
    };
    // This has to stop the test on a mismatch, because the loop uses the same index for both
    // lists.
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(groups[i].key, expected[i].first);
        EXPECT_EQ(groups[i].itemIds, expected[i].second) << expected[i].first.toStdString();
    }

    // The id set selects groups and does not shrink the list of items. Item 7 could not form a
    // group alone; it is reported because it is still compared with 1 and 3.
    const auto limited = sameEpisodeGroups(items, QSet<qint64>{7});
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0].key, QStringLiteral("target:twice.mkv"));
}

// The cases show three signs of a malformed name: a second video extension in the name, in either
// case; a bracket that is opened and not closed; and too many dots. The limit lies between the two
// alphabet rows, where 13 dots still pass and 14 do not. A video extension followed by ".txt" does
// not count as a doubled one.
TEST(SameEpisodeGroups, LooksMalformedName) {
    const struct {
        const char* path;
        bool malformed;
    } cases[] = {
        {"/in/Show.S01E02.mkv.mkv", true},
        {"/in/Show.S01E02.MKV[extra].mp4", true},
        {"C:\\in\\Show.S01E02.avi.webm", true},
        {"/in/Show (2019) [1080p].mkv", false},
        {"/in/Show (2019.mkv", true},
        {"/in/Show [1080p.mkv", true},
        {"/in/a.b.c.d.e.f.g.h.i.j.k.l.m.mkv", false},
        {"/in/a.b.c.d.e.f.g.h.i.j.k.l.m.n.mkv", true},
        {"/in/Show.S01E02.mkv.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(looksMalformedName(QString::fromUtf8(c.path)), c.malformed) << c.path;
}

class SameEpisodeCheckTest : public YardIntakeTest {
protected:
    // Equal numbers give items that compete both by show, season and episode and by target name:
    // number 2 gives "Show - S01E02.mkv". The hash is left unset, so the check has to compute what
    // it needs.
    qint64 addEpisode(const QString& relative, const QByteArray& content, qint64 number,
                      const QString& status = QStringLiteral("Ready")) {
        MediaItem item = itemAt(put(relative, content), status);
        item.type = YardItemType::Tv;
        item.tvdbId = 4242;
        item.season = 1;
        item.episode = number;
        item.newName = QStringLiteral("Show - S01E0%1.mkv").arg(number);
        return add(item);
    }
};

TEST_F(SameEpisodeCheckTest, KeeperStaysReadyAndTheOthersAreJudgedByTheirBytes) {
    // The two contents have the same size and the same sampled fingerprint, so the twin can be
    // told from the keeper only by comparing the full bytes.
    const auto [big, bigTwin] = middleDiffers();
    const qint64 keeper = addEpisode(QStringLiteral("a/Show.S01E02.mkv"), big, 2);
    const qint64 copy = addEpisode(QStringLiteral("b/Show.S01E02.copy.mkv"), big, 2);
    const qint64 twin = addEpisode(QStringLiteral("c/Show.S01E02.mkv"), bigTwin, 2, QStringLiteral("Local Ready"));
    const qint64 garbled =
        addEpisode(QStringLiteral("d/Show.S01E02.mkv.mkv"), QByteArray("other"), 2, QStringLiteral("Review"));
    // The bytes equal those of the keeper but the episode is 3, so the item must be left alone:
    // equal content without a shared episode is no duplicate here.
    const qint64 alone = addEpisode(QStringLiteral("e/Show.S01E03.mkv"), big, 3);
    // This is an exact copy for the same episode, but a Pending item does not take part and keeps
    // its status.
    const qint64 pending = addEpisode(QStringLiteral("f/Show.S01E02.mkv"), big, 2, QStringLiteral("Pending"));

    const auto changed = checkSameEpisodeDuplicates(*database);
    ASSERT_TRUE(changed.has_value()) << changed.error().toStdString();

    EXPECT_EQ(row(keeper).status, QStringLiteral("Ready"));
    // The keeper's row is written even though its status stays the same: it had no hash before the
    // check and has one after it.
    EXPECT_EQ(row(keeper).fileHash, computeFileHash(at(QStringLiteral("a/Show.S01E02.mkv"))));
    const MediaItem duplicate = row(copy);
    EXPECT_EQ(duplicate.status, QStringLiteral("Duplicate"));
    EXPECT_EQ(duplicate.errorLog, QStringLiteral("Exact copy of Show.S01E02.mkv"));
    // An exact copy loses its target name, while the conflicting version below keeps its own.
    EXPECT_FALSE(duplicate.newName.has_value());
    // Same fingerprint, other bytes: a different file of the same episode.
    EXPECT_EQ(row(twin).status, QStringLiteral("Version Conflict"));
    EXPECT_EQ(row(twin).errorLog, QStringLiteral("Different file, same episode. Review required."));
    EXPECT_EQ(row(twin).newName, QStringLiteral("Show - S01E02.mkv"));
    // The bytes differ here as well, but the doubled ".mkv.mkv" is noticed first: the item goes to
    // Review with its own message and not to Version Conflict.
    EXPECT_EQ(row(garbled).status, QStringLiteral("Review"));
    EXPECT_TRUE(
        row(garbled).errorLog->startsWith(QStringLiteral("Same S/E as another file but filename looks malformed")));
    EXPECT_EQ(row(alone).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(pending).status, QStringLiteral("Pending"));
    EXPECT_EQ(*changed, 4);  // the keeper's new hash and the three others

    // A second run finds everything decided already and changes nothing.
    EXPECT_EQ(checkSameEpisodeDuplicates(*database).value_or(-1), 0);
}

TEST_F(SameEpisodeCheckTest, SamePathTwiceIsADuplicateAndOnlyGivenIdsAreChecked) {
    const qint64 first = addEpisode(QStringLiteral("in/Show.S01E05.mkv"), QByteArray("x"), 5);
    MediaItem again = row(first);
    // Clearing the id makes the save create a second row for the same path and not write to the
    // first one.
    again.id = 0;
    const qint64 second = add(again);
    const qint64 otherA = addEpisode(QStringLiteral("in/Show.S01E06.mkv"), QByteArray("y"), 6);
    const qint64 otherB = addEpisode(QStringLiteral("in/Show.S01E06.v2.mkv"), QByteArray("z"), 6);

    // Only the second row is named, yet it is judged against the first, which is not in the set.
    // The two files of episode 6 also compete with each other, but neither id is given, so both
    // stay Ready.
    ASSERT_TRUE(checkSameEpisodeDuplicates(*database, QSet<qint64>{second}).has_value());
    EXPECT_EQ(row(first).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(second).status, QStringLiteral("Duplicate"));
    // One path compared with itself would also pass as an exact copy; the message shows that the
    // shared path is recognised before the content is considered.
    EXPECT_EQ(row(second).errorLog, QStringLiteral("Same file path imported multiple times."));
    EXPECT_EQ(row(otherA).status, QStringLiteral("Ready"));
    EXPECT_EQ(row(otherB).status, QStringLiteral("Ready"));
}

}  // namespace
}  // namespace vlx::test
