/*
 * Runs the intake on real files and checks which become yard rows, which are only counted, and
 * which status each row gets. The first tests call the collecting step directly and inspect its
 * result; the later ones go through the full walk, which also writes to the database and reports
 * each path through a callback. Files are created through the fixture before a walk starts, and
 * the rows are read back from the database afterwards. The last test replaces the per-file step to
 * hold one path beyond its time limit.
 */
#include "app/catalog/scan/scan_file_system.h"
#include "app/core/file_hash.h"
#include "app/yard/intake/intake_walks.h"
#include "tests/yard/yard_intake_fixture.h"

#include <QTest>

#include <atomic>

namespace vlx::test {
namespace {

using IntakeWalkTest = YardIntakeTest;

// Drop is passed twice on purpose. Each pass meets the file under _originals, giving leftAlone 2,
// and the second pass finds both videos already taken, giving already 2. Of the text files, the
// directly named notes.txt counts as notVideo, while the one inside Drop does not.
TEST_F(IntakeWalkTest, FolderWalkTakesVideosOnceAndCountsWhatItLeaves) {
    put(QStringLiteral("Drop/Show/_originals/ep1.mkv"), "a");
    put(QStringLiteral("Drop/Show/ep1.mkv"), "b");
    put(QStringLiteral("Drop/Show/ep1-copy.mkv"), "b");
    put(QStringLiteral("Drop/Show/notes.txt"), "c");
    const QString notes = put(QStringLiteral("notes.txt"), "d");

    const IntakeResult result = collectIntakeFiles({at(QStringLiteral("Drop")), notes, at(QStringLiteral("Drop"))}, {},
                                                   switchingYardIntakeEntry(), localFileSystem());
    ASSERT_EQ(result.rows.size(), 2u);
    // The copy comes first because '-' sorts before '.' in the file names. The first of two files
    // with equal content stays Pending and the later one becomes the Duplicate, so the order
    // decides which is which.
    EXPECT_EQ(result.rows[0].originalPath, at(QStringLiteral("Drop/Show/ep1-copy.mkv")));
    EXPECT_EQ(result.rows[0].status, QStringLiteral("Pending"));
    EXPECT_EQ(result.rows[1].status, QStringLiteral("Duplicate"));
    EXPECT_EQ(result.rows[1].errorLog, QStringLiteral("Duplicate file hash detected."));
    EXPECT_EQ(result.duplicateOf.value(result.rows[1].originalPath), result.rows[0].originalPath);
    IntakeCounters expected;
    expected.leftAlone = 2;
    expected.notVideo = 1;
    expected.already = 2;
    EXPECT_EQ(result.counters, expected);
}

// The same file is offered twice, once by its own path and once through its folder. A refused file
// named directly gives notVideo 1; found in the folder it leaves all counters at zero. The
// .tmp.mkv row shows that a video extension at the end is not enough to be taken.
TEST_F(IntakeWalkTest, OnlyImportableVideosNamedByTheUserAreCounted) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {
        {"Show.S01E01.mkv", true},          {"Film (2001).mp4", true}, {"setup.exe", false},
        {"Show.S01E02.mkv.tmp.mkv", false}, {"cover.jpg", false},
    };
    for (const auto& c : cases) {
        const QString file =
            put(QStringLiteral("named/") + QString::fromUtf8(c.name), "content of " + QByteArray(c.name));
        const IntakeResult named = collectIntakeFiles({file}, {}, switchingYardIntakeEntry(), localFileSystem());
        EXPECT_EQ(named.rows.size(), c.taken ? 1u : 0u) << c.name;
        EXPECT_EQ(named.counters.notVideo, c.taken ? 0 : 1) << c.name;
        // Found inside a folder, a file that is not taken is passed over without a count.
        const IntakeResult found =
            collectIntakeFiles({at(QStringLiteral("named"))}, {}, switchingYardIntakeEntry(), localFileSystem());
        EXPECT_EQ(found.counters, IntakeCounters{}) << c.name;
        // Removed so that the folder walk of the next case meets that case's file alone.
        QFile::remove(file);
    }
}

// Both files look like episodes by name and folder. The one under a root saved as Movie still
// becomes a Movie, while the one outside any saved root becomes Tv.
TEST_F(IntakeWalkTest, AFileFromALibraryRootTakesTheRootsKind) {
    put(QStringLiteral("Films/Show/Season 1/Show.S01E02.mkv"), "a");
    put(QStringLiteral("Loose/Show/Season 1/Show.S01E03.mkv"), "b");
    LibraryRoot films;
    films.path = at(QStringLiteral("Films"));
    films.type = RootKind::Movie;
    ASSERT_TRUE(saveLibraryRoot(*database, films).has_value());

    const auto run = runIntakeWalks(*database, {at(QStringLiteral("Films")), at(QStringLiteral("Loose"))});
    ASSERT_TRUE(run.has_value()) << run.error().toStdString();
    // Ordering by id gives insertion order, which follows the order of the paths passed in, so row
    // 0 is the file from Films.
    const auto rows = database->run([](DbSession& session) { return selectWhere<MediaItems>(session, "ORDER BY id"); });
    ASSERT_TRUE(rows && rows->size() == 2u);
    EXPECT_EQ((*rows)[0].type, YardItemType::Movie);
    EXPECT_EQ((*rows)[1].type, YardItemType::Tv);
}

TEST_F(IntakeWalkTest, SecondIntakeOfAFolderAddsNothingAndCountsEveryFileAsAlready) {
    put(QStringLiteral("Drop/a.mkv"), "a");
    put(QStringLiteral("Drop/b.mkv"), "b");
    QHash<QString, int> walked;
    // Insert replaces an earlier value for the same path. The first run leaves 2 for Drop, so
    // reading 0 after the second run shows that the callback fired again, not that the key is
    // absent.
    const auto record = [&](const QString& path, int found) { walked.insert(path, found); };
    const auto first = runIntakeWalks(*database, {at(QStringLiteral("Drop"))}, record);
    ASSERT_TRUE(first.has_value()) << first.error().toStdString();
    EXPECT_EQ(first->added, 2);
    EXPECT_EQ(walked.value(at(QStringLiteral("Drop"))), 2);
    for (const MediaItem& item : allItems()) {
        EXPECT_EQ(item.status, QStringLiteral("Pending"));
        EXPECT_EQ(item.fileHash, computeFileHash(item.originalPath));
        EXPECT_EQ(item.fileSize, 1);
    }

    const auto second = runIntakeWalks(*database, {at(QStringLiteral("Drop"))}, record);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->added, 0);
    EXPECT_EQ(second->counters.already, 2);
    EXPECT_EQ(walked.value(at(QStringLiteral("Drop"))), 0);
    EXPECT_EQ(allItems().size(), 2u);
}

// Two files share the hash of an identified item, but only one has the same bytes. The true copy
// becomes a Duplicate and takes over the ids, name and override; the other is treated as a new
// file. A matching hash alone must never hand over an identification.
TEST_F(IntakeWalkTest, CopyOfAnIdentifiedItemCarriesItsIdentificationButAFingerprintTwinDoesNot) {
    const auto [big, bigTwin] = middleDiffers();
    MediaItem known = addHashed(QStringLiteral("yard/Show.S01E02.mkv"), big, QStringLiteral("Ready"));
    known.type = YardItemType::Tv;
    known.tvdbId = 4242;
    known.season = 1;
    known.episode = 2;
    known.newName = QStringLiteral("Show - S01E02.mkv");
    known.manualOverride = true;
    // The identification so far exists only on the local object, so it has to be saved before the
    // walk compares new files with the database.
    ASSERT_TRUE(saveMediaItem(*database, known).has_value());
    put(QStringLiteral("Drop/copy.mkv"), big);
    put(QStringLiteral("Drop/twin.mkv"), bigTwin);

    const auto run = runIntakeWalks(*database, {at(QStringLiteral("Drop"))});
    ASSERT_TRUE(run.has_value()) << run.error().toStdString();
    ASSERT_EQ(run->added, 2);
    const std::optional<MediaItem> copy = itemWithPath(at(QStringLiteral("Drop/copy.mkv")));
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(copy->status, QStringLiteral("Duplicate"));
    EXPECT_EQ(copy->errorLog, QStringLiteral("Duplicate file hash detected."));
    EXPECT_EQ(copy->tvdbId, 4242);
    EXPECT_EQ(copy->episode, 2);
    EXPECT_EQ(copy->newName, QStringLiteral("Show - S01E02.mkv"));
    EXPECT_TRUE(copy->manualOverride);
    // Same size, head and tail: the sampled hash matches, the bytes do not.
    const std::optional<MediaItem> twin = itemWithPath(at(QStringLiteral("Drop/twin.mkv")));
    ASSERT_TRUE(twin.has_value());
    EXPECT_EQ(twin->fileHash, known.fileHash);
    EXPECT_EQ(twin->status, QStringLiteral("Pending"));
    EXPECT_FALSE(twin->errorLog.has_value());
    EXPECT_FALSE(twin->tvdbId.has_value());
}

TEST_F(IntakeWalkTest, PathPastItsLimitGivesOneUnreadableAndTheNextPathIsStillWalked) {
    put(QStringLiteral("Slow/a.mkv"), "a");
    put(QStringLiteral("Quick/b.mkv"), "b");
    // Shared between the test and a worker that is still running after the walk has returned,
    // hence the atomics and the shared ownership. The lambda captures the pointer by value, which
    // keeps the gate alive for as long as the lambda exists.
    struct Gate {
        std::atomic<bool> open{false};
        std::atomic<bool> lateDone{false};
    };
    auto gate = std::make_shared<Gate>();
    IntakeWalkOptions options;
    options.pathLimit = std::chrono::milliseconds(300);
    // Stands in front of the normal per-file step. Files under Slow block until the gate opens,
    // then are admitted late; all others go straight through.
    options.entry = [gate](const QString& file, bool direct, IntakeState& state) {
        if (file.contains(QLatin1String("/Slow/"))) {
            while (!gate->open) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            admitIntakeFile(state, file, direct);
            gate->lateDone = true;
            return;
        }
        admitIntakeFile(state, file, direct);
    };
    QHash<QString, int> walked;
    const auto run = runIntakeWalks(
        *database, {at(QStringLiteral("Slow")), at(QStringLiteral("Quick"))},
        [&](const QString& path, int found) { walked.insert(path, found); }, options);
    // Opened only after the walk has returned, so the Slow path cannot finish within its 300 ms. A
    // walk that waited for its blocked worker would hang here.
    gate->open = true;
    // Waiting for the late admission before looking at the database makes the final check
    // meaningful: the late file has been admitted to its state, yet no row for it appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->lateDone.load(); }, 5000));
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->added, 1);
    EXPECT_EQ(run->counters.unreadable, 1);
    // The default of -1 tells a reported count of 0 apart from a path that was never reported.
    EXPECT_EQ(walked.value(at(QStringLiteral("Slow")), -1), 0);
    EXPECT_EQ(walked.value(at(QStringLiteral("Quick"))), 1);
    const std::vector<MediaItem> items = allItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].originalPath, at(QStringLiteral("Quick/b.mkv")));
}

}  // namespace
}  // namespace vlx::test
