/*
 * Checks how files named after a video follow it when it is renamed or moved, running against real
 * files in a temporary folder. A typical test writes sidecars that hold their own names, puts the
 * video under its new name, calls a mover and compares the moved list, the left list and the
 * folder listing. Because content equals the old name, a swapped, overwritten or merely copied
 * file shows up. Errors a test folder cannot produce itself, such as a second volume or a
 * case-insensitive disk, come from scripted file calls, which must be installed before the mover
 * runs.
 */
#include "app/file_changes/sidecars/sidecar_moves.h"
#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "app/platform/file_ops/target_path_registry.h"

#include "tests/file_changes/subtitle_renames.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <span>
#include <utility>

#include <unistd.h>

using namespace vlx;
using namespace vlx::test;

namespace {

// The order given here counts, because results are compared as whole lists. Expected names stand
// in code order, capitals before small letters: "NewName.NFO" comes before "NewName.en.srt", and
// "Élan" before "élan".
QStringList names(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* name : list) result << QString::fromUtf8(name);
    return result;
}

// Answers `error` to every rename without replace of a name ending in `suffix`.
void failRenamesOf(ScriptedFileCalls& calls, const char* suffix, int error) {
    // Only the source name is tested, so a rename is failed by what it moves, not by where it
    // goes. The lambda keeps the bare `suffix` pointer, so the text must outlive `calls`; string
    // literals do.
    calls.onRenameNoReplace = [suffix, error](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from.endsWith(suffix)) return error;
        return std::nullopt;
    };
}

// Each test gets a fresh folder, so leftovers of one test cannot become sidecars in another.
class SidecarMovesTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs its moves
    // against an invalid folder path.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    // Every file gets its own name as content, so a test sees which file is where.
    void makeFiles(std::initializer_list<const char*> list) const {
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // fewer files. The streamed name tells which file could not be written.
        for (const char* name : list) ASSERT_TRUE(writeTestFile(path(name), name)) << name;
    }
    // The video has already moved to its new name, as the callers do.
    void videoMoved(const char* oldName, const char* newName) const {
        // The old video path is never created by this helper; the old name goes only into the
        // content. The movers therefore have to work out the stem from the path text, not from a
        // file on disk.
        ASSERT_TRUE(writeTestFile(path(newName), QByteArray("video ") + oldName));
    }
    QList<SidecarMove> moves(std::initializer_list<std::pair<const char*, const char*>> list) const {
        QList<SidecarMove> result;
        // Both names are resolved against the test folder, so a target may include a subfolder, as
        // in "other/Film.nfo".
        for (const auto& [from, to] : list) result << SidecarMove{path(from), path(to)};
        return result;
    }
    // Each moved file holds the content it had under its old name.
    void expectContentsFollowed(const SidecarResult& result) const {
        // Only the last path part is compared, so the check also holds across folders: a file
        // moved to "other/Film.nfo" must still read "Show.nfo". An empty list passes without
        // checking anything, which is why tests compare `result.moved` as well.
        for (const SidecarMove& move : result.moved) {
            EXPECT_EQ(testFileContent(move.to), QFileInfo(move.from).fileName().toUtf8()) << move.to.toStdString();
            // Rules out a copy that left its source behind, which the content check alone would
            // accept.
            EXPECT_FALSE(QFileInfo::exists(move.from)) << move.from.toStdString();
        }
    }

    QTemporaryDir dir_;
};

// The stem must match exactly and be followed by a dot, while the ending may differ in case. So
// "Show.S01E01.NFO" follows, but "Show.S01E01-thumb.jpg" (a dash after the stem),
// "show.S01E01.en.srt" (a small s), "Show.S01E01.txt" (not a sidecar kind) and the bare
// "Show.S01E01" stay.
TEST_F(SidecarMovesTest, EverySidecarKindFollowsWithItsWholeSuffixAndOtherFilesStay) {
    makeFiles({"Show.S01E01.en.srt", "Show.S01E01.en.forced.srt", "Show.S01E01.idx", "Show.S01E01.sub",
               "Show.S01E01.NFO", "Show.S01E01.jpg", "Show.S01E01.mkv.vlx-speech.json", "Show.S01E01-thumb.jpg",
               "Show.S01E01.txt", "show.S01E01.en.srt", "Show.S01E01"});
    videoMoved("Show.S01E01.mkv", "NewName.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("Show.S01E01.mkv"), path("NewName.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.S01E01.NFO", "NewName.NFO"},
                                   {"Show.S01E01.en.forced.srt", "NewName.en.forced.srt"},
                                   {"Show.S01E01.en.srt", "NewName.en.srt"},
                                   {"Show.S01E01.idx", "NewName.idx"},
                                   {"Show.S01E01.jpg", "NewName.jpg"},
                                   {"Show.S01E01.mkv.vlx-speech.json", "NewName.mkv.vlx-speech.json"},
                                   {"Show.S01E01.sub", "NewName.sub"}}));
    EXPECT_TRUE(result.left.isEmpty());
    expectContentsFollowed(result);
    // The full listing also catches what the result does not mention, such as a file moved but not
    // reported or a temporary name left behind.
    EXPECT_EQ(folderEntries(dir_.path()),
              names({"NewName.NFO", "NewName.en.forced.srt", "NewName.en.srt", "NewName.idx", "NewName.jpg",
                     "NewName.mkv", "NewName.mkv.vlx-speech.json", "NewName.sub", "Show.S01E01",
                     "Show.S01E01-thumb.jpg", "Show.S01E01.txt", "show.S01E01.en.srt"}));
}

// Names beyond ASCII are matched letter for letter (an "É" is not an "é"),
// and the moves planned before the video is renamed are the ones then made.
TEST_F(SidecarMovesTest, AStemBeyondAsciiIsMatchedExactlyAndThePlannedMovesAreTheOnesMade) {
    // "Élan Vitals.nfo" begins with the whole stem but goes on with a letter instead of a dot, so
    // a plain prefix match would wrongly take it.
    makeFiles({"Élan Vital.fr.srt", "Élan Vital.nfo", "élan Vital.nfo", "Élan Vitals.nfo"});
    // Planning needs no video on disk: neither the old nor the new one exists yet, and nothing is
    // renamed by this call.
    const QList<SidecarMove> planned = plannedSidecarMoves(path("Élan Vital.mkv"), path("Élan.mkv"));
    EXPECT_EQ(planned, moves({{"Élan Vital.fr.srt", "Élan.fr.srt"}, {"Élan Vital.nfo", "Élan.nfo"}}));
    // The same from the folder's names read once beforehand.
    EXPECT_EQ(plannedSidecarMoves(path("Élan Vital.mkv"), path("Élan.mkv"), true, folderEntryNames(dir_.path())),
              planned);
    videoMoved("Élan Vital.mkv", "Élan.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("Élan Vital.mkv"), path("Élan.mkv"));

    EXPECT_EQ(result.moved, planned);
    expectContentsFollowed(result);
    EXPECT_EQ(folderEntries(dir_.path()),
              names({"Élan Vitals.nfo", "Élan.fr.srt", "Élan.mkv", "Élan.nfo", "élan Vital.nfo"}));
}

// A planner that writes the moves down at once gets each source's identity,
// and the old video's, as the listing found them: each fact belongs to its
// own file, and a hard link of the video is the video, not a sidecar.
TEST_F(SidecarMovesTest, APlanCarriesEachListedFilesOwnIdentity) {
    makeFiles({"Show.en.srt", "Show.nfo", "Show.jpg", "Show.mkv"});
    // A hard link has the same identity as the video, which a symbolic link would not have;
    // `QFile::link` makes symbolic links, hence the system call. By name alone "Show.sample.nfo"
    // would be a sidecar of "Show.mkv".
    ASSERT_EQ(
        ::link(QFile::encodeName(path("Show.mkv")).constData(), QFile::encodeName(path("Show.sample.nfo")).constData()),
        0);

    // The names are read after the link is made, so the link is among them and has to be excluded
    // by its identity. Unlike in most tests here, the old video really exists, since the plan must
    // report its facts.
    const SidecarPlan plan = planSidecarMoves(path("Show.mkv"), path("Film.mkv"), true, folderEntryNames(dir_.path()));

    ASSERT_TRUE(plan.video);
    EXPECT_EQ(plan.video->identity, fileIdentity(path("Show.mkv")));
    QList<SidecarMove> planned;
    // Size alone could not prove that facts belong to the right file: "Show.nfo" and "Show.jpg"
    // both hold 8 bytes. The identity tells them apart.
    for (const PlannedSidecar& sidecar : plan.sidecars) {
        planned << sidecar.move;
        EXPECT_EQ(sidecar.sourceFacts.identity, fileIdentity(sidecar.move.from)) << sidecar.move.from.toStdString();
        EXPECT_EQ(sidecar.sourceFacts.size, QFileInfo(sidecar.move.from).size());
    }
    EXPECT_EQ(planned, moves({{"Show.en.srt", "Film.en.srt"}, {"Show.jpg", "Film.jpg"}, {"Show.nfo", "Film.nfo"}}));
}

// The parts come from the text where the path is already clean and absolute,
// and from a cleaned path otherwise, with the same answer.
TEST(VideoNameTest, FolderAndStemOfEachKindOfPath) {
    // Cleaning comes before splitting: "/srv/tv/extra/.." becomes "/srv/tv", giving the folder
    // "/srv" and the stem "tv". Only the last extension is cut, so "Show..mkv" keeps one dot and
    // "Show.en.srt" keeps ".en". The folder "..tv" merely starts with two dots and must not be
    // taken for a step upwards.
    const struct {
        const char* path;
        const char* folder;
        const char* stem;
    } cases[] = {
        {"/srv/tv/Show.S01E01.mkv", "/srv/tv", "Show.S01E01"},
        {"/Show.mkv", "/", "Show"},
        {"/srv/tv/Show", "/srv/tv", "Show"},
        {"/srv/tv/.hidden", "/srv/tv", ".hidden"},  // a hidden name has no extension
        {"/srv//tv/./Show.mkv", "/srv/tv", "Show"},
        {"/srv/tv/old/../Show.en.srt", "/srv/tv", "Show.en"},
        {"/srv/tv/Show.mkv/.", "/srv/tv", "Show"},
        {"/srv/tv/Show.mkv/", "/srv/tv", "Show"},
        {"/srv/tv/extra/..", "/srv", "tv"},
        {"/srv/..tv/Show..mkv", "/srv/..tv", "Show."},
    };
    for (const auto& one : cases) {
        const QString path = QString::fromUtf8(one.path);
        const VideoName name = videoNameOf(path);
        EXPECT_EQ(name.folder, QString::fromUtf8(one.folder)) << one.path;
        EXPECT_EQ(name.stem, QString::fromUtf8(one.stem)) << one.path;
        // The folder can be asked for on its own, and that answer must agree with the one from the
        // full split.
        EXPECT_EQ(videoFolderOf(path), name.folder) << one.path;
    }
}

// The names read once are looked up by their beginning, letter case aside,
// and stay so as the caller adds and removes names: every answer is the one a
// reading of all the names gives.
TEST_F(SidecarMovesTest, NamesReadBeforeAreFoundByTheirBeginningAsAReadingOfAllFindsThem) {
    // The names are picked to upset a sorted lookup that ignores case. The signs "_", "[" and "^"
    // lie between "Z" and "a", so they sort differently depending on whether letters are folded up
    // or down. "𐐀" and "𐐨" are a case pair that takes two UTF-16 units each, so folding unit by
    // unit would miss it.
    makeFiles({"Show.S01E01.mkv", "show.s01e01.en.srt", "SHOW.S01E01.nfo", "Show.S01E010.mkv", "Showcase.mkv",
               "Élan.mkv", "élan.fr.srt", "Zed.mkv", "subs.txt", "Show_extra.mkv", "SHOW[1].mkv", "show^.nfo",
               "ΣΟΦΙΑ.mkv", "σοφια.en.srt", "𐐀big.mkv", "𐐨big.srt"});
    FolderNames read = folderEntryNames(dir_.path());
    // `read` is captured by reference, so the second call checks the names as they stand after the
    // additions and removals.
    const auto expectAnswersOfAReading = [&read] {
        for (const char* prefix : {"show.s01e01", "Show.S01E01.", "ÉLAN", "élan.", "z", "sub", "Missing", "", "show_",
                                   "SHOW[", "Show^", "show", "σοφια.", "ΣΟΦΙΑ", "𐐨BIG", "𐐀"}) {
            const QString wanted = QString::fromUtf8(prefix);
            QStringList byReading;
            for (const QString& name : read.names) {
                // The plain scan over all names is the yardstick. It collects matches in the order
                // of `read.names`, so the quick lookup must return the same names in the same
                // order.
                if (name.startsWith(wanted, Qt::CaseInsensitive)) byReading << name;
            }
            // A span covers neighbouring strings only, so names that share a beginning must lie
            // together whatever their letter case. It is copied into a list at once, before any
            // change to the names could make it stale.
            const std::span<const QString> found = read.startingWith(wanted);
            EXPECT_EQ(QStringList(found.begin(), found.end()), byReading) << prefix;
        }
        for (const char* name : {"Show.S01E01.mkv", "show.S01E01.mkv", "Élan.mkv", "élan.mkv", "Film.mkv"}) {
            // Unlike the lookup by beginning, `has` respects case: "Show.S01E01.mkv" is there at
            // first while "show.S01E01.mkv" is not.
            EXPECT_EQ(read.has(QString::fromUtf8(name)), read.names.contains(QString::fromUtf8(name))) << name;
        }
    };
    expectAnswersOfAReading();
    // The name removed and the one added next differ only in the case of one letter. Removing must
    // take the exact spelling and adding must not treat the other spelling as already present.
    read.remove(QStringLiteral("Show.S01E01.mkv"));
    read.add(QStringLiteral("show.S01E01.mkv"));
    read.add(QStringLiteral("Élan.en.srt"));
    // This name is already in the list; adding it again must not make a second entry, as the count
    // below confirms.
    read.add(QStringLiteral("Zed.mkv"));
    EXPECT_FALSE(read.has(QStringLiteral("Show.S01E01.mkv")));
    EXPECT_TRUE(read.has(QStringLiteral("show.S01E01.mkv")));
    EXPECT_EQ(read.names.count(QStringLiteral("Zed.mkv")), 1);
    expectAnswersOfAReading();
}

// Both movers can seek among names read before: a name gone since, or no
// longer a regular file, is passed over, never reported as left behind.
TEST_F(SidecarMovesTest, FromNamesReadBeforeOnlyTheSidecarsStillThereAsFilesFollow) {
    makeFiles({"Show.en.srt", "Show.fr.srt", "Show.nfo", "Show.jpg"});
    const FolderNames read = folderEntryNames(dir_.path());
    // The folder changes after the names were read, so `read` still lists a subtitle that is gone
    // and a picture name that now belongs to a folder. The movers have to check the disk before
    // they act on a listed name.
    ASSERT_TRUE(QFile::remove(path("Show.fr.srt")));
    ASSERT_TRUE(QFile::remove(path("Show.jpg")));
    ASSERT_TRUE(QDir().mkdir(path("Show.jpg")));
    videoMoved("Show.mkv", "Film.mkv");

    // Here the new video path comes first and the old one second, the reverse of
    // `moveSidecarsWithVideo` just below. Swapping them would look for sidecars of "Film".
    const auto subtitles = renameSubtitleSidecars(path("Film.mkv"), path("Show.mkv"), {}, &read);
    // Passing false leaves the subtitles to the call above. The same names serve both calls,
    // although "Show.en.srt" has by now been renamed on disk.
    const SidecarResult others = moveSidecarsWithVideo(path("Show.mkv"), path("Film.mkv"), false, {}, &read);

    ASSERT_TRUE(subtitles) << subtitles.error().toStdString();
    EXPECT_EQ(*subtitles, (std::vector<SidecarRenameOutcome>{{path("Show.en.srt"), path("Film.en.srt"), std::nullopt}}));
    EXPECT_EQ(others.moved, moves({{"Show.nfo", "Film.nfo"}}));
    EXPECT_TRUE(others.left.isEmpty());
    expectContentsFollowed(others);
    EXPECT_EQ(folderEntries(dir_.path()), names({"Film.en.srt", "Film.mkv", "Film.nfo", "Show.jpg"}));
}

// The pair ".idx" and ".sub" counts as subtitles just like ".srt", so all three stay when
// subtitles are switched off.
TEST_F(SidecarMovesTest, WithoutSubtitlesOnlyTheOtherKindsFollow) {
    makeFiles({"Show.S01E01.sub", "Show.S01E01.idx", "Show.S01E01.en.srt", "Show.S01E01.nfo", "Show.S01E01.jpg",
               "Show.S01E01.png"});
    videoMoved("Show.S01E01.mkv", "NewName.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("Show.S01E01.mkv"), path("NewName.mkv"), false);

    EXPECT_EQ(result.moved, moves({{"Show.S01E01.jpg", "NewName.jpg"},
                                   {"Show.S01E01.nfo", "NewName.nfo"},
                                   {"Show.S01E01.png", "NewName.png"}}));
    for (const char* stays : {"Show.S01E01.sub", "Show.S01E01.idx", "Show.S01E01.en.srt"}) {
        EXPECT_EQ(testFileContent(path(stays)), QByteArray(stays));
    }
}

TEST_F(SidecarMovesTest, ASecondVideoWithALongerStemKeepsItsOwnSidecars) {
    // "Movie.Extended.en.srt" also begins with "Movie.", so the dot rule alone would rename it to
    // "Film.Extended.en.srt". The longer stem of "Movie.Extended.mkv" in the same folder claims it
    // instead.
    makeFiles({"Movie.Extended.mkv", "Movie.en.srt", "Movie.Extended.en.srt", "Movie.Extended.nfo"});
    videoMoved("Movie.mkv", "Film.mkv");

    const SidecarResult moved = moveSidecarsWithVideo(path("Movie.mkv"), path("Film.mkv"));
    EXPECT_EQ(moved.moved, moves({{"Movie.en.srt", "Film.en.srt"}}));
    EXPECT_EQ(folderEntries(dir_.path()),
              names({"Film.en.srt", "Film.mkv", "Movie.Extended.en.srt", "Movie.Extended.mkv", "Movie.Extended.nfo"}));
}

TEST_F(SidecarMovesTest, ANewNameThatExtendsTheOldOneMovesEachSidecarOnce) {
    // The picture already named after the new video is its own, not a sidecar to rename again.
    makeFiles({"Show.en.srt", "Show.nfo", "Show.Part1.jpg"});
    videoMoved("Show.mkv", "Show.Part1.mkv");

    // Every new name still begins with "Show.", so a second look at the folder would match the
    // moved files again and produce "Show.Part1.Part1.en.srt". The new video is already in place,
    // and its longer stem claims "Show.Part1.jpg".
    const SidecarResult moved = moveSidecarsWithVideo(path("Show.mkv"), path("Show.Part1.mkv"));
    EXPECT_EQ(moved.moved, moves({{"Show.en.srt", "Show.Part1.en.srt"}, {"Show.nfo", "Show.Part1.nfo"}}));
    expectContentsFollowed(moved);
    EXPECT_EQ(testFileContent(path("Show.Part1.jpg")), "Show.Part1.jpg");
}

TEST_F(SidecarMovesTest, ATakenTargetLeavesTheSidecarAndTheOtherFileUntouchedAndTheRestMove) {
    makeFiles({"Show.S01E01.en.srt", "Show.S01E01.nfo", "Show.S01E01.jpg", "NewName.nfo"});
    videoMoved("Show.S01E01.mkv", "NewName.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("Show.S01E01.mkv"), path("NewName.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.S01E01.en.srt", "NewName.en.srt"}, {"Show.S01E01.jpg", "NewName.jpg"}}));
    // The size is asserted, not just expected, because the lines below index the list and would
    // read past its end if it were empty.
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].path, path("Show.S01E01.nfo"));
    EXPECT_EQ(result.left[0].target, path("NewName.nfo"));
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::TargetTaken);
    EXPECT_TRUE(result.left[0].message.contains(QStringLiteral("NewName.nfo"))) << result.left[0].message.toStdString();
    EXPECT_EQ(testFileContent(path("Show.S01E01.nfo")), "Show.S01E01.nfo");
    EXPECT_EQ(testFileContent(path("NewName.nfo")), "NewName.nfo");
}

TEST_F(SidecarMovesTest, ATargetAnotherOperationHoldsIsLeftAlone) {
    makeFiles({"Show.en.srt", "Show.nfo"});
    videoMoved("Show.mkv", "Film.mkv");
    // The reservation stays in a variable until the test ends, so it is in force during the move.
    // No "Film.nfo" exists on disk, which is why the reason is TargetInUse and not TargetTaken.
    auto held = reserveTargetPath(path("Film.nfo"));
    ASSERT_TRUE(held);

    const SidecarResult result = moveSidecarsWithVideo(path("Show.mkv"), path("Film.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.en.srt", "Film.en.srt"}}));
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::TargetInUse);
    EXPECT_EQ(testFileContent(path("Show.nfo")), "Show.nfo");
    EXPECT_FALSE(QFileInfo::exists(path("Film.nfo")));
    // The mover must also give back the reservations it takes itself, or a later operation on the
    // same name would be refused.
    EXPECT_FALSE(TargetPathRegistry::instance().isReserved(path("Film.en.srt")));
}

TEST_F(SidecarMovesTest, SidecarsFollowTheVideoIntoAnotherFolder) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("Shows/Show/Season 01")));
    makeFiles({"Show.S01E01.en.srt", "Show.S01E01.nfo", "Show.S01E01.Extended.mkv"});
    ASSERT_TRUE(writeTestFile(path("Shows/Show/Season 01/Show - S01E01.mkv"), "video"));

    // The sidecars are sought in the video's old folder and put in its new one.
    // "Show.S01E01.Extended.mkv" starts with the stem and a dot too, but a video is no sidecar
    // kind, so it stays.
    const SidecarResult result =
        moveSidecarsWithVideo(path("Show.S01E01.mkv"), path("Shows/Show/Season 01/Show - S01E01.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.S01E01.en.srt", "Shows/Show/Season 01/Show - S01E01.en.srt"},
                                   {"Show.S01E01.nfo", "Shows/Show/Season 01/Show - S01E01.nfo"}}));
    expectContentsFollowed(result);
    EXPECT_TRUE(QFileInfo::exists(path("Show.S01E01.Extended.mkv")));
}

TEST_F(SidecarMovesTest, ACaseOnlyChangeRenamesSidecarsButNeverReplacesADifferentFileUnderTheNewSpelling) {
    // On Linux "Show.S01E01.nfo" and "show.s01e01.nfo" are two files: the
    // second must stay, and so must the first.
    makeFiles({"show.s01e01.en.srt", "show.s01e01.nfo", "Show.S01E01.nfo"});
    videoMoved("show.s01e01.mkv", "Show.S01E01.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("show.s01e01.mkv"), path("Show.S01E01.mkv"));

    // The subtitle's new spelling is free, so it moves. A case-only change gets no exception from
    // the rule against replacing: "Show.S01E01.nfo" is a separate file here and counts as taken.
    EXPECT_EQ(result.moved, moves({{"show.s01e01.en.srt", "Show.S01E01.en.srt"}}));
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::TargetTaken);
    EXPECT_EQ(testFileContent(path("show.s01e01.nfo")), "show.s01e01.nfo");
    EXPECT_EQ(testFileContent(path("Show.S01E01.nfo")), "Show.S01E01.nfo");
}

TEST_F(SidecarMovesTest, ACaseOnlyChangeOnACaseInsensitiveFolderGoesThroughATemporaryName) {
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    // Declared after `calls`, so it is destroyed first and the scripted calls are uninstalled
    // while they still exist.
    const ScopedFileSystemCalls installed(calls);
    makeFiles({"show.s01e01.en.srt"});
    videoMoved("show.s01e01.mkv", "Show.S01E01.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("show.s01e01.mkv"), path("Show.S01E01.mkv"));

    EXPECT_EQ(result.moved, moves({{"show.s01e01.en.srt", "Show.S01E01.en.srt"}}));
    // Two renames for one file: from the old spelling to a temporary name, then from there to the
    // new spelling. On such a folder the new spelling already names the file itself, so a single
    // rename without replace would find it taken.
    EXPECT_EQ(calls.calls(), names({"renameNoReplace", "renameNoReplace"}));
    EXPECT_EQ(folderEntries(dir_.path()), names({"Show.S01E01.en.srt", "Show.S01E01.mkv"}));
}

TEST_F(SidecarMovesTest, ARefusedSidecarIsReportedWhileTheOthersMove) {
    ScriptedFileCalls calls;
    // An I/O error is a real refusal, unlike EXDEV, which tells the mover that the file must be
    // copied. One failure must not stop the remaining sidecars.
    failRenamesOf(calls, ".nfo", EIO);
    const ScopedFileSystemCalls installed(calls);
    makeFiles({"Show.en.srt", "Show.nfo", "Show.jpg"});
    videoMoved("Show.mkv", "Film.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("Show.mkv"), path("Film.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.en.srt", "Film.en.srt"}, {"Show.jpg", "Film.jpg"}}));
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].path, path("Show.nfo"));
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::Refused);
    EXPECT_FALSE(result.left[0].message.isEmpty());
    EXPECT_EQ(testFileContent(path("Show.nfo")), "Show.nfo");
    EXPECT_FALSE(QFileInfo::exists(path("Film.nfo")));
}

TEST_F(SidecarMovesTest, ASidecarOnAnotherVolumeIsCopiedIntoPlaceAndItsSourceRemoved) {
    ScriptedFileCalls calls;
    // Both folders really lie on one volume; the scripted EXDEV makes it look otherwise for this
    // one source. "Show.en.srt" does not match the suffix and is simply renamed, so both ways are
    // taken in one run.
    failRenamesOf(calls, "Show.nfo", EXDEV);
    const ScopedFileSystemCalls installed(calls);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("other")));
    makeFiles({"Show.nfo", "Show.en.srt"});
    ASSERT_TRUE(writeTestFile(path("other/Film.mkv"), "video"));

    const SidecarResult result = moveSidecarsWithVideo(path("Show.mkv"), path("other/Film.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.en.srt", "other/Film.en.srt"}, {"Show.nfo", "other/Film.nfo"}}));
    EXPECT_TRUE(result.left.isEmpty());
    expectContentsFollowed(result);
    // Shows that the copy left no partial or temporary file next to its target.
    EXPECT_EQ(folderEntries(path("other")), names({"Film.en.srt", "Film.mkv", "Film.nfo"}));
}

TEST_F(SidecarMovesTest, OnlyRegularFilesAreSidecarsAndAMissingFolderGivesNothing) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("Show.nfo")));
    // The link's target is never created, so this is a dangling link with a subtitle's name.
    // Neither it nor the folder "Show.nfo" is a regular file, and both are passed over silently
    // instead of being listed as left.
    ASSERT_TRUE(QFile::link(path("elsewhere.txt"), path("Show.en.srt")));
    videoMoved("Show.mkv", "Film.mkv");

    const SidecarResult result = moveSidecarsWithVideo(path("Show.mkv"), path("Film.mkv"));
    EXPECT_TRUE(result.moved.isEmpty());
    EXPECT_TRUE(result.left.isEmpty());
    EXPECT_EQ(folderEntries(dir_.path()), names({"Film.mkv", "Show.en.srt", "Show.nfo"}));

    // A source folder that cannot be listed gives two empty lists, the same answer as a folder
    // without sidecars.
    const SidecarResult gone = moveSidecarsWithVideo(path("missing/Show.mkv"), path("Film.mkv"));
    EXPECT_TRUE(gone.moved.isEmpty());
    EXPECT_TRUE(gone.left.isEmpty());
}

TEST_F(SidecarMovesTest, RenameSidecarsTakesSubtitlesAndNfoWithTheExactStemOnce) {
    makeFiles({"Show.en.srt", "Show.en.forced.ass", "Show.NFO", "Show.jpg", "Show.mkv.vlx-speech.json", "show.en.srt"});
    videoMoved("Show.mkv", "Show.Part1.mkv");

    // `renameSidecars` takes fewer kinds than `moveSidecarsWithVideo`: the picture and the speech
    // file stay. As the new stem extends the old one, the new names match "Show." again, yet each
    // file moves only once.
    const SidecarResult result = renameSidecars(path("Show.mkv"), path("Show.Part1.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.NFO", "Show.Part1.NFO"},
                                   {"Show.en.forced.ass", "Show.Part1.en.forced.ass"},
                                   {"Show.en.srt", "Show.Part1.en.srt"}}));
    expectContentsFollowed(result);
    EXPECT_EQ(folderEntries(dir_.path()),
              names({"Show.Part1.NFO", "Show.Part1.en.forced.ass", "Show.Part1.en.srt", "Show.Part1.mkv", "Show.jpg",
                     "Show.mkv.vlx-speech.json", "show.en.srt"}));
}

TEST_F(SidecarMovesTest, RenameSidecarsLeavesACaseChangeOnACaseInsensitiveFolderAsItWas) {
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    const ScopedFileSystemCalls installed(calls);
    makeFiles({"show.s01e01.en.srt"});
    videoMoved("show.s01e01.mkv", "Show.S01E01.mkv");

    const SidecarResult result = renameSidecars(path("show.s01e01.mkv"), path("Show.S01E01.mkv"));

    // `moveSidecarsWithVideo` handles the same case with a temporary name; this function does not
    // take that detour. The sidecar is reported as refused and keeps its old spelling.
    EXPECT_TRUE(result.moved.isEmpty());
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::Refused);
    EXPECT_TRUE(result.left[0].message.contains(QStringLiteral("keeps its name")))
        << result.left[0].message.toStdString();
    EXPECT_EQ(folderEntries(dir_.path()), names({"Show.S01E01.mkv", "show.s01e01.en.srt"}));
}

TEST_F(SidecarMovesTest, RenameSidecarsNeverCopiesNorReplacesAndDoesNothingForAnUnchangedStem) {
    ScriptedFileCalls calls;
    // With `moveSidecarsWithVideo` EXDEV leads to a copy. Here the subtitle must end up as
    // Refused, still under its old name.
    failRenamesOf(calls, ".srt", EXDEV);
    const ScopedFileSystemCalls installed(calls);
    makeFiles({"Show.en.srt", "Show.nfo", "Show.idx", "Film.idx"});
    videoMoved("Show.mkv", "Film.mkv");

    const SidecarResult result = renameSidecars(path("Show.mkv"), path("Film.mkv"));

    EXPECT_EQ(result.moved, moves({{"Show.nfo", "Film.nfo"}}));
    ASSERT_EQ(result.left.size(), 2);
    EXPECT_EQ(result.left[0].path, path("Show.en.srt"));
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::Refused);
    EXPECT_EQ(result.left[1].path, path("Show.idx"));
    EXPECT_EQ(result.left[1].reason, SidecarLeftReason::TargetTaken);
    EXPECT_EQ(folderEntries(dir_.path()), names({"Film.idx", "Film.mkv", "Film.nfo", "Show.en.srt", "Show.idx"}));
    EXPECT_EQ(testFileContent(path("Film.idx")), "Film.idx");

    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("other")));
    // Only the folder differs, and the stem "Show" is the same. "Show.en.srt" and "Show.idx" are
    // still there to be found, so the empty result shows that this function does not carry
    // sidecars into another folder.
    const SidecarResult sameStem = renameSidecars(path("Show.mkv"), path("other/Show.mkv"));
    EXPECT_TRUE(sameStem.moved.isEmpty());
    EXPECT_TRUE(sameStem.left.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path("Show.idx")));
}

TEST_F(SidecarMovesTest, EachMoveIsAnnouncedBeforeItHappensAndARefusedAnnouncementLeavesTheSidecar) {
    makeFiles({"Show.S01E01.en.srt", "Show.S01E01.nfo"});
    videoMoved("Show.S01E01.mkv", "NewName.mkv");
    QStringList announced;
    // Called once per sidecar just before its rename; returning false vetoes that one move and the
    // run goes on with the rest.
    const auto beforeMove = [&](const QString& from, const QString& to) {
        // Announced while the sidecar is still under its old name.
        EXPECT_TRUE(QFileInfo::exists(from));
        EXPECT_FALSE(QFileInfo::exists(to));
        announced << QFileInfo(from).fileName();
        return !from.endsWith(QLatin1String(".nfo"));
    };

    const SidecarResult result = moveSidecarsWithVideo(path("Show.S01E01.mkv"), path("NewName.mkv"), true, beforeMove);

    // The vetoed file is in this list as well, so an announcement alone does not mean that the
    // move took place.
    EXPECT_EQ(announced, names({"Show.S01E01.en.srt", "Show.S01E01.nfo"}));
    EXPECT_EQ(result.moved, moves({{"Show.S01E01.en.srt", "NewName.en.srt"}}));
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::Refused);
    EXPECT_EQ(testFileContent(path("Show.S01E01.nfo")), "Show.S01E01.nfo");
    EXPECT_FALSE(QFileInfo::exists(path("NewName.nfo")));
}

// A sidecar whose new name another file holds (byte for byte the same one, on
// another volume) is refused before anything is announced: an announced step
// left open there would look like a finished copy.
TEST_F(SidecarMovesTest, ATakenNameOnAnotherVolumeRefusesTheSidecarBeforeItIsAnnounced) {
    ScriptedFileCalls calls;
    failRenamesOf(calls, "Show.en.srt", EXDEV);
    const ScopedFileSystemCalls installed(calls);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("other")));
    makeFiles({"Show.en.srt"});
    // The target holds the very bytes of the source, so comparing contents would suggest that the
    // copy was already done. The name must count as taken all the same.
    ASSERT_TRUE(writeTestFile(path("other/Film.en.srt"), "Show.en.srt"));
    ASSERT_TRUE(writeTestFile(path("other/Film.mkv"), "video"));
    QStringList announced;
    const auto beforeMove = [&](const QString& from, const QString&) {
        announced << QFileInfo(from).fileName();
        return true;
    };

    const SidecarResult result = moveSidecarsWithVideo(path("Show.mkv"), path("other/Film.mkv"), true, beforeMove);

    // The target is looked at before the callback runs. If the order were reversed, the caller
    // would have noted a step that never began.
    EXPECT_TRUE(announced.isEmpty());
    EXPECT_TRUE(result.moved.isEmpty());
    ASSERT_EQ(result.left.size(), 1);
    EXPECT_EQ(result.left[0].reason, SidecarLeftReason::TargetTaken);
    EXPECT_EQ(testFileContent(path("Show.en.srt")), "Show.en.srt");
}

// A step the caller wrote down ahead, inside its folder, goes straight to the
// rename, which refuses the taken name just as well and replaces nothing;
// across folders, where a move may copy, the target is still looked at first.
TEST_F(SidecarMovesTest, AStepWrittenAheadInItsFolderLeavesTheTakenNameToTheRename) {
    ScriptedFileCalls calls;
    failRenamesOf(calls, "Show.en.srt", EXDEV);
    const ScopedFileSystemCalls installed(calls);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("other")));
    makeFiles({"Show.nfo", "NewName.nfo", "Show.en.srt"});
    videoMoved("Show.mkv", "NewName.mkv");
    ASSERT_TRUE(writeTestFile(path("other/NewName.en.srt"), "Show.en.srt"));
    QStringList announced;
    const auto beforeMove = [&](const QString& from, const QString&) {
        announced << QFileInfo(from).fileName();
        return true;
    };
    // Answers yes for every step, so both calls below run as if the caller had recorded all moves
    // beforehand. What differs between them is only whether source and target share a folder.
    const SidecarWrittenAhead everyStep = [](const QString&, const QString&) { return true; };

    // Subtitles are switched off, so "Show.en.srt" appears in neither list and is still in place
    // for the second half of the test.
    const SidecarResult inFolder =
        moveSidecarsWithVideo(path("Show.mkv"), path("NewName.mkv"), false, beforeMove, nullptr, {}, everyStep);
    // The taken name was announced here, unlike in the test before, because the refusal comes from
    // the rename itself and not from an earlier look at the target.
    EXPECT_EQ(announced, names({"Show.nfo"}));
    ASSERT_EQ(inFolder.left.size(), 1);
    EXPECT_EQ(inFolder.left[0].reason, SidecarLeftReason::TargetTaken);
    EXPECT_TRUE(inFolder.left[0].message.contains(QStringLiteral("NewName.nfo"))) << inFolder.left[0].message.toStdString();
    EXPECT_EQ(testFileContent(path("Show.nfo")), "Show.nfo");
    EXPECT_EQ(testFileContent(path("NewName.nfo")), "NewName.nfo");

    // Emptied so that the check below sees only what the second call announces.
    announced.clear();
    // The target "other/NewName.en.srt" is taken and lies in another folder, so it is checked
    // first although the step was written ahead.
    const auto across = renameSubtitleSidecars(path("other/NewName.mkv"), path("Show.mkv"), beforeMove, nullptr, {},
                                               everyStep);
    EXPECT_TRUE(announced.isEmpty());
    // The call as a whole succeeds even though its one subtitle stayed; the refusal shows in the
    // outcome, which has no new path.
    ASSERT_TRUE(across) << across.error().toStdString();
    ASSERT_EQ(across->size(), 1u);
    EXPECT_FALSE((*across)[0].to.has_value());
    EXPECT_EQ(testFileContent(path("Show.en.srt")), "Show.en.srt");
}

// The limit is 255 bytes of the encoded name: 125 two-byte letters pass it
// with fewer than 255 characters.
TEST_F(SidecarMovesTest, NewNamesLongerThanTheFileSystemAllowsAreFoundBeforeAnythingMoves) {
    // "é" takes two bytes in UTF-8, so with the 7 bytes of ".en.srt" this name has 132 characters
    // but 250 + 7 = 257 bytes, over the limit.
    const QString wide(125, QChar(0x00E9));
    // 248 letters plus the 7 of ".en.srt" make exactly 255 bytes, which is still allowed. The
    // third move adds one more "x" and reaches 256.
    const QString longestPlain(255 - 7, QLatin1Char('x'));
    const QList<SidecarMove> planned{
        {path("Show.en.srt"), dir_.filePath(wide + QStringLiteral(".en.srt"))},
        {path("Show.nfo"), dir_.filePath(longestPlain + QStringLiteral(".en.srt"))},
        {path("Show.jpg"), dir_.filePath(longestPlain + QStringLiteral("x.en.srt"))},
    };

    const QList<SidecarMove> tooLong = sidecarMovesWithTooLongNames(planned);

    // The moves that do not fit come back in their planned order. None of these files exists, so
    // the check works on the names alone.
    EXPECT_EQ(tooLong, (QList<SidecarMove>{planned[0], planned[2]}));
    EXPECT_TRUE(sidecarNameTooLongMessage(tooLong[0]).contains(QStringLiteral("Show.en.srt")));
}

}  // namespace
