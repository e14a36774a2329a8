// The organise plan on real folder trees: where each file goes, or why it stays.
#include "app/yard/organise/organise_plan.h"
#include "app/yard/organise/organise_disk_facts.h"

#include "tests/catalog/qt_printing.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using R = OrganiseReason;

// Builds small folder trees under a temporary root and asks for a plan over them. The item helpers
// create the file as well as the item, so they have to run before plan(), which looks at the disk
// as it then stands. A plan only describes moves: nothing is moved, so one item can be planned
// several times in a test. Each row is checked for its reason and, where it matters, its target or
// the folder that stood in the way.
class OrganisePlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The root is one level below the temporary folder, which leaves room beside it for files
        // and destinations outside the root.
        root = dir.filePath(u"lib"_s);
        ASSERT_TRUE(QDir().mkpath(root));
    }
    QString at(const QString& relative) const { return root + u'/' + relative; }
    QString file(const QString& relative) const { return test::writeFile(root, relative, "x"); }
    // ASSERT macros return from the function they are in, so a helper that uses one has to return
    // void.
    void folder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(at(relative))); }

    OrganiseItem episode(const QString& relative, const QString& show, std::optional<int> season) const {
        OrganiseItem item;
        item.kind = OrganiseKind::Episode;
        // Creates the file and keeps its absolute path, so the source really exists when the plan
        // is made.
        item.path = file(relative);
        item.showName = show;
        item.season = season;
        return item;
    }
    OrganiseItem film(const QString& relative, const QString& title, const QString& year, const QString& genre) const {
        OrganiseItem item;
        item.kind = OrganiseKind::Movie;
        item.path = file(relative);
        item.title = title;
        item.year = year;
        item.genre = genre;
        // The file on disk holds one byte. A size of 100 shows that the plan adds up the sizes
        // given with the items and does not ask the disk.
        item.sizeBytes = 100;
        return item;
    }
    OrganisePlan plan(const QList<OrganiseItem>& items, OrganiseLayout layout, const QString& destination,
                      bool followExisting = false) const {
        // The root is passed twice: as the folder in which the destination must lie, and in the
        // list of roots that source files are checked against. The destination need not exist yet.
        return buildOrganisePlan({items, layout, root, at(destination), {root}, followExisting});
    }

    QTemporaryDir dir;
    QString root;
};

TEST_F(OrganisePlanTest, TwoEpisodesForOneTargetGiveOneMoveAndOneCollision) {
    const auto a = episode(u"in/a/ep.mkv"_s, u"Show"_s, 1);
    const auto b = episode(u"in/b/ep.mkv"_s, u"Show"_s, 1);
    const OrganisePlan p = plan({a, b}, OrganiseLayout::ShowSeason, u"TV"_s);
    ASSERT_EQ(p.rows.size(), 2);
    EXPECT_EQ(p.rows[0].reason, R::Ok);
    EXPECT_EQ(p.rows[0].targetPath, at(u"TV/Show/Season 01/ep.mkv"_s));
    // The disk has nothing at the target: the first row has claimed it, so the second must be
    // refused or both files would move to one path. It keeps its target path, so the list can show
    // where it would have gone.
    EXPECT_EQ(p.rows[1].reason, R::Collision);
    EXPECT_EQ(p.rows[1].targetPath, p.rows[0].targetPath);
    EXPECT_EQ(p.moveCount(), 1);
    EXPECT_EQ(p.rowsToMove().front().item.path, a.path);
    EXPECT_EQ(organiseReasonText(p.rows[1]), u"another file is already at the destination"_s);
}

TEST_F(OrganisePlanTest, AnythingAtTheTargetIsACollisionAndAPipeDoesNotStallTheCheck) {
    const auto a = episode(u"in/a.mkv"_s, u"Show"_s, 1);
    const auto b = episode(u"in/b.mkv"_s, u"Show"_s, 1);
    folder(u"TV/Show/Season 01/a.mkv"_s);
    folder(u"TV/Show/Season 01"_s);
    // Opening a pipe for reading waits until something writes to it, so the check has to find out
    // what is there without opening it. The encoded name is a temporary that lives until the end
    // of the statement, long enough for the call.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at(u"TV/Show/Season 01/b.mkv"_s)).constData(), 0600), 0);
    const OrganisePlan p = plan({a, b}, OrganiseLayout::ShowSeason, u"TV"_s);
    EXPECT_EQ(p.rows[0].reason, R::Collision);
    EXPECT_EQ(p.rows[1].reason, R::Collision);
}

TEST_F(OrganisePlanTest, ExistingShowFolderAndSeasonSpellingsAreReused) {
    // The folder has a year and the item has none, which still counts as the same show. "S01" is
    // kept as the season folder instead of adding "Season 01" next to it, and "Other" is there to
    // be passed over.
    folder(u"TV/Show (2005)/S01"_s);
    folder(u"TV/Other"_s);
    const auto ep = episode(u"in/ep.mkv"_s, u"Show"_s, 1);
    const OrganisePlan p = plan({ep}, OrganiseLayout::ShowSeason, u"TV"_s);
    EXPECT_EQ(p.rows[0].reason, R::Ok);
    EXPECT_EQ(p.rows[0].targetPath, at(u"TV/Show (2005)/S01/ep.mkv"_s));
}

TEST_F(OrganisePlanTest, AFolderSpelledInAnotherLetterCaseIsReusedNotDoubled) {
    folder(u"TV/the show/Season 01"_s);
    const auto ep = episode(u"in/ep.mkv"_s, u"The Show"_s, 1);
    const OrganisePlan p = plan({ep}, OrganiseLayout::ShowSeason, u"TV"_s);
    // The target uses the spelling found on disk, not the one in the item. On a file system that
    // tells letter case apart, the item's spelling would make a second folder.
    EXPECT_EQ(p.rows[0].targetPath, at(u"TV/the show/Season 01/ep.mkv"_s));
}

TEST_F(OrganisePlanTest, AFileAlreadyWhereTheLayoutPutsItStays) {
    const auto ep = episode(u"TV/Show/Season 02/ep.mkv"_s, u"Show"_s, 2);
    const auto movie = film(u"Films/Heat (1995)/heat.mkv"_s, u"Heat"_s, u"1995"_s, {});
    EXPECT_EQ(plan({ep}, OrganiseLayout::ShowSeason, u"TV"_s).rows[0].reason, R::AlreadyThere);
    EXPECT_EQ(plan({movie}, OrganiseLayout::Flat, u"Films"_s).rows[0].reason, R::AlreadyThere);
}

TEST_F(OrganisePlanTest, FollowingExistingFoldersKeepsAShowWhereItLives) {
    const auto ep = episode(u"Shows/Show/Season 1/ep.mkv"_s, u"Show"_s, 1);
    const auto next = episode(u"in/ep2.mkv"_s, u"Show"_s, 1);
    const OrganisePlan p = plan({ep, next}, OrganiseLayout::ShowSeason, u"TV"_s, true);
    // The destination is "TV", but the show's folder under "Shows" takes precedence while
    // following is on, so this file is already in place.
    EXPECT_EQ(p.rows[0].reason, R::AlreadyThere);
    // The second episode of the show follows the first one's folder.
    EXPECT_EQ(p.rows[1].reason, R::Ok);
    EXPECT_EQ(p.rows[1].targetPath, at(u"Shows/Show/Season 1/ep2.mkv"_s));
    // Whichever comes first.
    const OrganisePlan turned = plan({next, ep}, OrganiseLayout::ShowSeason, u"TV"_s, true);
    EXPECT_EQ(turned.rows[0].targetPath, at(u"Shows/Show/Season 1/ep2.mkv"_s));
    // Without following, the show's folder elsewhere in the root refuses a second one.
    const OrganisePlan elsewhere = plan({ep}, OrganiseLayout::ShowSeason, u"TV"_s);
    EXPECT_EQ(elsewhere.rows[0].reason, R::SecondFolder);
    // The detail names the show's folder, not the season folder that holds the file.
    EXPECT_EQ(elsewhere.rows[0].detailFolder, at(u"Shows/Show"_s));
}

TEST_F(OrganisePlanTest, AFilmWithATitleFolderElsewhereIsNotGivenASecondOne) {
    const auto movie = film(u"Collection/Heat (1995)/heat.mkv"_s, u"Heat"_s, u"1995"_s, u"Crime"_s);
    const OrganisePlan refused = plan({movie}, OrganiseLayout::Genre, u"Sorted"_s);
    EXPECT_EQ(refused.rows[0].reason, R::SecondFolder);
    EXPECT_EQ(refused.rows[0].detailFolder, at(u"Collection/Heat (1995)"_s));
    // A refused row still carries the target it would have had, together with the folder that
    // caused the refusal.
    EXPECT_EQ(refused.rows[0].targetPath, at(u"Sorted/Crime/Heat (1995)/heat.mkv"_s));
    EXPECT_TRUE(organiseReasonText(refused.rows[0]).startsWith(u"refused: it already has a folder at "_s));

    // The title folder now lies inside the destination, so it is not a second home elsewhere and
    // the film may move into its genre folder.
    const OrganisePlan moved = plan({movie}, OrganiseLayout::Genre, u"Collection"_s);
    EXPECT_EQ(moved.rows[0].reason, R::Ok);
    EXPECT_EQ(moved.rows[0].targetPath, at(u"Collection/Crime/Heat (1995)/heat.mkv"_s));
}

TEST_F(OrganisePlanTest, AGenreFolderAsDestinationIsRefusedOnlyForGenreAndYearLayouts) {
    const auto movie = film(u"in/heat.mkv"_s, u"Heat"_s, u"1995"_s, u"Crime"_s);
    for (auto layout :
         {OrganiseLayout::Genre, OrganiseLayout::GenreFiles, OrganiseLayout::Year, OrganiseLayout::YearFiles}) {
        // No "drama" folder is created and the film's genre is "Crime", so the destination is
        // recognised by its name alone, whatever its letter case. Otherwise a genre folder would
        // end up inside another one.
        const OrganisePlan p = plan({movie}, layout, u"drama"_s);
        EXPECT_EQ(p.rows[0].reason, R::LayoutFolderTwice) << organiseLayoutName(layout).toStdString();
        EXPECT_EQ(p.rows[0].detailFolder, at(u"drama"_s));
    }
    const OrganisePlan flat = plan({movie}, OrganiseLayout::Flat, u"drama"_s);
    EXPECT_EQ(flat.rows[0].reason, R::Ok);
    EXPECT_EQ(flat.rows[0].targetPath, at(u"drama/Heat (1995)/heat.mkv"_s));
}

TEST_F(OrganisePlanTest, FilesAndDestinationsOutsideTheRootsAreRefused) {
    const QString elsewhere = test::writeFile(dir.filePath(u"elsewhere"_s), u"ep.mkv"_s, "x");
    OrganiseItem outside;
    outside.kind = OrganiseKind::Episode;
    outside.path = elsewhere;
    outside.showName = u"Show"_s;
    const auto inside = episode(u"in/ep.mkv"_s, u"Show"_s, 1);
    const auto nameless = episode(u"in/x.mkv"_s, u""_s, 1);

    const OrganisePlan p = plan({outside, inside, nameless}, OrganiseLayout::ShowSeason, u"TV"_s);
    EXPECT_EQ(p.rows[0].reason, R::OutsideRoot);
    // The file outside has no season, which counts as 1, so it would get the same target as this
    // one. A refused row does not claim its target, so this is no collision.
    EXPECT_EQ(p.rows[1].reason, R::Ok);
    // Without a show name there is no folder to build, even though the file itself lies inside the
    // root.
    EXPECT_EQ(p.rows[2].reason, R::NoFacts);

    // Without roots the file itself is not checked, but the base folder still must lie in the root.
    const OrganisePlan noRoots =
        buildOrganisePlan({{outside}, OrganiseLayout::ShowSeason, root, at(u"TV"_s), {}, false});
    EXPECT_EQ(noRoots.rows[0].reason, R::Ok);
    const OrganisePlan away =
        buildOrganisePlan({{inside}, OrganiseLayout::ShowSeason, root, dir.filePath(u"away"_s), {}, false});
    EXPECT_EQ(away.rows[0].reason, R::OutsideRoot);
    // The base folder is still filled in for a refused destination, so the row can tell which
    // folder was turned down.
    EXPECT_EQ(away.rows[0].baseFolder, dir.filePath(u"away"_s));
}

TEST_F(OrganisePlanTest, CrossVolumeComesFromTheFileSystemsOfSourceAndTarget) {
    const auto movie = film(u"in/heat.mkv"_s, u"Heat"_s, u"1995"_s, {});
    OrganiseDiskFacts facts;
    // Reports two volumes on a single disk: 1 for paths under "in" and 2 for everything else,
    // including targets that do not exist yet. The other disk facts keep their defaults.
    facts.volumeOf = [this](const QString& path) -> std::optional<quint64> {
        return path.startsWith(at(u"in"_s)) ? 1 : 2;
    };
    const OrganisePlan p =
        buildOrganisePlan({{movie}, OrganiseLayout::Flat, root, at(u"Films"_s), {root}, false}, facts);
    EXPECT_TRUE(p.rows[0].crossVolume);
    EXPECT_EQ(p.crossVolumeBytes(), 100);
    EXPECT_EQ(organiseReasonText(p.rows[0]), u"copied to the other drive, then the original deleted"_s);
    // With the real disk facts both paths are on the temporary folder's file system, so the same
    // move no longer crosses volumes.
    EXPECT_FALSE(plan({movie}, OrganiseLayout::Flat, u"Films"_s).rows[0].crossVolume);
}

TEST_F(OrganisePlanTest, IgnoredFilesAreMarkedByTheirExactPath) {
    const auto a = episode(u"in/a.mkv"_s, u"Show"_s, 1);
    const auto b = episode(u"in/B.mkv"_s, u"Show"_s, 1);
    const OrganisePlan p = plan({a, b}, OrganiseLayout::ShowSeason, u"TV"_s);
    OrganiseChoices choices;
    // The file on disk is "B.mkv" and the choice names "b.mkv". The keys keep letter case, so the
    // second file is not ignored.
    choices.ignored = {organisePathKey(a.path), organisePathKey(at(u"in/b.mkv"_s))};
    const OrganisePlan marked = applyIgnoredChoices(p, choices);
    EXPECT_EQ(marked.rows[0].reason, R::Ignored);
    // An ignored file has no destination, so its target is cleared while the base folder stays as
    // planned.
    EXPECT_TRUE(marked.rows[0].targetPath.isEmpty());
    EXPECT_EQ(marked.rows[0].baseFolder, p.rows[0].baseFolder);
    EXPECT_EQ(marked.rows[1].reason, R::Ok);
    EXPECT_EQ(marked.moveCount(), 1);
    EXPECT_EQ(organiseRowGroup(marked.rows[0].reason), OrganiseRowGroup::Ignored);
}

TEST_F(OrganisePlanTest, DiskFactsGatheredInBatchesGiveTheSamePlanAsDirectDiskAccess) {
    folder(u"TV/Show (2005)/S01"_s);
    // Already at the target of the second item, so the batched plan has to learn about single
    // files as well as folders to report the collision.
    file(u"TV/Show (2005)/S01/taken.mkv"_s);
    const QList<OrganiseItem> items{episode(u"in/ep.mkv"_s, u"Show"_s, 1), episode(u"in/taken.mkv"_s, u"Show"_s, 1),
                                    episode(u"in/two.mkv"_s, u"Other"_s, 2),
                                    film(u"in/heat.mkv"_s, u"Heat"_s, u"1995"_s, {})};
    const OrganisePlanRequest request{items, OrganiseLayout::ShowSeason, root, at(u"TV"_s), {root}, false};
    const OrganisePlan direct = buildOrganisePlan(request);
    auto listings = std::make_shared<OrganiseFolderListings>();
    auto future = planWithDiskFacts(request, listings);
    // Waits while events are still processed, so work that comes back to this thread can finish.
    // The limit of 5000 ms turns a stuck plan into a failure instead of a hang.
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 5000));
    const OrganisePlan batched = future.result();
    // The loop below indexes both plans by the same number, so unequal sizes have to end the test
    // here.
    ASSERT_EQ(batched.rows.size(), direct.rows.size());
    for (qsizetype i = 0; i < direct.rows.size(); ++i) {
        EXPECT_EQ(batched.rows[i].reason, direct.rows[i].reason) << i;
        EXPECT_EQ(batched.rows[i].targetPath, direct.rows[i].targetPath) << i;
        EXPECT_EQ(batched.rows[i].crossVolume, direct.rows[i].crossVolume) << i;
    }
    // Fixed expectations besides the comparison: two plans that were wrong in the same way would
    // still agree with each other.
    EXPECT_EQ(batched.rows[0].targetPath, at(u"TV/Show (2005)/S01/ep.mkv"_s));
    EXPECT_EQ(batched.rows[1].reason, R::Collision);
    EXPECT_EQ(batched.rows[2].targetPath, at(u"TV/Other/Season 02/two.mkv"_s));
    // The listings are shared with the caller and hold the destination's listing once the plan is
    // done.
    EXPECT_TRUE(listings->find(at(u"TV"_s)).has_value());
}

}  // namespace
}  // namespace vlx
