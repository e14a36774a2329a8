// Moving an episode's file into another show's folder, over real files and a
// real encrypted library: it lands in the season folder with its subtitle,
// never over another file, is recorded before anything else, and its undo
// puts back the file, the row's show and the folders it made.
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/json.h"
#include "app/db/file_op_journal.h"
#include "app/track_record/fix_match/move_episode_to_show.h"
#include "tests/support/fixtures.h"
#include "tests/track_record/fix_undo_fixture.h"

#include <QFileInfo>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class MoveEpisodeToShowTest : public test::FixUndoFixture {
protected:
    // The folder lies under the fixture's root, and 81189 is the series id the row must carry
    // after a move.
    MoveToShowTarget harbour() const { return {at(u"Harbour Lights"_s), u"Harbour Lights"_s, 81189, std::nullopt}; }

    // An episode of "Quiet Marsh" season 3 with its subtitle, filed in the library.
    qint64 marshEpisode() {
        // This file makes the target show's folder and its Season 01, but no Season 03. A move of
        // the season 3 episode therefore has to make that folder, and an undo has to tell it from
        // the one that was there.
        put(u"Harbour Lights/Season 01/Harbour.Lights.S01E01.mkv"_s, "other show");
        const QString video = put(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s, "marsh video");
        put(u"Quiet Marsh/Quiet.Marsh.S03E02.en.srt"_s, "marsh subtitle");
        // The row starts with series id 4000 and season 3, both different from what the target
        // brings, so a move that leaves the old show in place is noticed.
        return addEpisodes({{video, u"Quiet Marsh"_s, 4000, std::nullopt, 3, 2, u"Needs Review"_s}}).front();
    }

    // Without a guard no allowed folders are passed in; only the refusal test hands one over.
    MoveToShowOutcome move(qint64 id, const MoveToShowTarget& target, const PathAccessGuard* guard = nullptr) {
        return moveEpisodeToShow(*database, id, target, guard, clock);
    }
    // Takes in each entry on record, so that an undo covers the subtitle's move as well as the
    // video's.
    QList<qint64> entryIds() {
        QList<qint64> ids;
        for (const TrackRecordEntry& entry : trackRecord()) ids << entry.id;
        return ids;
    }
};

TEST_F(MoveEpisodeToShowTest, TheFileLandsInItsSeasonFolderAndTheRowJoinsTheShow) {
    const qint64 id = marshEpisode();

    const MoveToShowOutcome moved = move(id, harbour());
    ASSERT_TRUE(moved.moved) << moved.message.toStdString();
    EXPECT_TRUE(moved.undoable);
    // The file keeps its name; only the folder changes, with season 3 of the row giving "Season
    // 03".
    const QString target = at(u"Harbour Lights/Season 03/Quiet.Marsh.S03E02.mkv"_s);
    EXPECT_EQ(moved.newPath, target);
    EXPECT_EQ(test::readFile(target), "marsh video");
    EXPECT_EQ(test::readFile(at(u"Harbour Lights/Season 03/Quiet.Marsh.S03E02.en.srt"_s)), "marsh subtitle");
    EXPECT_FALSE(QFileInfo::exists(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)));

    // The path and the show have to change together, or the row would point at a file that is gone
    // or name a show whose folder doesn't hold it.
    const LibraryEpisode row = episode(id);
    EXPECT_EQ(row.filePath, target);
    EXPECT_EQ(row.showName, u"Harbour Lights"_s);
    EXPECT_EQ(row.seriesTvdbId, 81189);
    EXPECT_EQ(row.matchStatus, u"Matched"_s);
    EXPECT_EQ(row.matchSource, u"user"_s);

    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 2u);  // the video and its subtitle
    EXPECT_EQ(entries[0].changeType, u"move"_s);
    EXPECT_EQ(entries[0].source, u"Move to show"_s);
    // The details keep the show as it was before the move, since the row itself no longer holds
    // the old name or the id 4000.
    const Json details = Json::parse(entries[0].details.value_or(QString()).toStdString())["moveToShow"];
    EXPECT_EQ(details["before"]["show_name"], "Quiet Marsh");
    EXPECT_EQ(details["before"]["series_tvdb_id"], 4000);
    // Only the season folder is listed: "Harbour Lights" was there before the move, so it must not
    // count as made by it.
    EXPECT_EQ(details["createdFolders"], Json::array({at(u"Harbour Lights/Season 03"_s).toStdString()}));
    EXPECT_TRUE(journalSettled());
}

TEST_F(MoveEpisodeToShowTest, UndoPutsBackTheFileTheShowAndTheFolderItMade) {
    const qint64 id = marshEpisode();
    // Taken before the move, so that the comparison at the end covers the row as a whole and not
    // just the show and the path.
    const std::vector<std::string> before = episodeDump();
    ASSERT_TRUE(move(id, harbour()).moved);

    const TrackRecordUndoResult result = undo(entryIds());
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)), "marsh video");
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Quiet.Marsh.S03E02.en.srt"_s)), "marsh subtitle");
    EXPECT_FALSE(QFileInfo::exists(at(u"Harbour Lights/Season 03"_s)));
    // Season 01 belongs to the other show's own episode, so clearing up after the move must stop
    // short of it.
    EXPECT_TRUE(QFileInfo::exists(at(u"Harbour Lights/Season 01"_s)));
    EXPECT_EQ(episodeDump(), before);
}

TEST_F(MoveEpisodeToShowTest, UndoLeavesAShowTheUserChoseSinceTheMove) {
    const qint64 id = marshEpisode();
    ASSERT_TRUE(move(id, harbour()).moved);
    // Writes past the move's own code, so the row now holds neither the old show nor the one the
    // move gave it. Putting "Quiet Marsh" back would overwrite a later choice.
    execute("UPDATE library_episodes SET show_name = 'Chosen Later' WHERE id = ?", {id});

    const TrackRecordUndoResult result = undo(entryIds());
    // The two entries give one message between them: the file goes back all the same, and only the
    // show's name is held back.
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages[0].contains(u"keeps that"_s)) << result.messages[0].toStdString();
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)), "marsh video");
    EXPECT_EQ(episode(id).showName, u"Chosen Later"_s);
}

// Every refusal leaves the file, its row and the target show as they were.
TEST_F(MoveEpisodeToShowTest, ARefusedMoveChangesNothing) {
    struct Case {
        const char* name;
        // Runs after the episode is filed and may change the disk, the row or the guard to bring
        // about the refusal.
        std::function<void(qint64)> arrange;
        std::function<MoveToShowTarget()> target;
        // Null stands for the "already in that show" message, which the loop compares on its own.
        const char* message;
    };
    // The cases capture this guard by reference, so it has to be declared before them, and one of
    // them narrows it.
    PathAccessGuard guard;
    const Case cases[] = {
        {"the name is taken in the target",
         [&](qint64) { put(u"Harbour Lights/Season 03/Quiet.Marsh.S03E02.mkv"_s, "someone else"); },
         [&] { return harbour(); }, "A file with that name already exists in the target show."},
        {"already in that show",
         [&](qint64 id) { execute("UPDATE library_episodes SET season = NULL WHERE id = ?", {id}); },
         [&] {
             // With the season set to NULL the target path has no season folder, so it comes out
             // as the very path the file has now. With season 3 it would be "Quiet Marsh/Season
             // 03/...", which is a real move.
             return MoveToShowTarget{at(u"Quiet Marsh"_s), u"Quiet Marsh"_s, std::nullopt, std::nullopt};
         },
         nullptr},
        {"missing on disk", [&](qint64) { ASSERT_TRUE(QFile::remove(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s))); },
         [&] { return harbour(); }, "The file is missing on disk — nothing to move."},
        {"outside the library folders", [&](qint64) { guard.setAllowedFolders({at(u"Quiet Marsh"_s)}); },
         [&] { return harbour(); }, "That location is outside your library folders."},
        {"the row is gone", [&](qint64 id) { execute("DELETE FROM library_episodes WHERE id = ?", {id}); },
         [&] { return harbour(); }, "Item no longer exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty disk, library and record; otherwise the file planted by
        // the first case would block the later ones with the wrong message.
        ASSERT_TRUE(QDir(root).removeRecursively());
        execute("DELETE FROM library_episodes");
        execute("DELETE FROM track_record_entries");
        // Opens the whole root again, because the "outside the library folders" case leaves only
        // "Quiet Marsh" allowed.
        guard.setAllowedFolders({root});
        const qint64 id = marshEpisode();
        c.arrange(id);
        // The snapshots come after the arrangement and before the move, so that a row deleted or a
        // file removed on purpose isn't taken for damage done by the move.
        const std::vector<std::string> before = episodeDump();
        const bool hadVideo = QFileInfo::exists(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s));
        // Lists nothing when the folder doesn't exist, so in most cases this also shows that no
        // file was left there; in the first case it holds the planted file.
        const QStringList targetFiles =
            QDir(at(u"Harbour Lights/Season 03"_s)).entryList(QDir::Files | QDir::NoDotAndDotDot);

        const MoveToShowOutcome outcome = move(id, c.target(), &guard);
        EXPECT_FALSE(outcome.moved);
        if (c.message)
            EXPECT_EQ(outcome.message, QString::fromUtf8(c.message));
        else
            EXPECT_EQ(outcome.message, u"The file is already in that show."_s);
        EXPECT_EQ(episodeDump(), before);
        EXPECT_EQ(QFileInfo::exists(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)), hadVideo);
        EXPECT_EQ(QDir(at(u"Harbour Lights/Season 03"_s)).entryList(QDir::Files | QDir::NoDotAndDotDot), targetFiles);
        EXPECT_TRUE(trackRecord().empty());
        EXPECT_TRUE(journalSettled());
    }
}

// The row's new show fails to save after the file moved: the file and its
// subtitle go back, so the row and its file agree, and the move reads as failed.
TEST_F(MoveEpisodeToShowTest, ARowThatCannotJoinTheShowTakesItsFileBack) {
    const qint64 id = marshEpisode();
    const std::vector<std::string> before = episodeDump();
    // The trigger fires only for an UPDATE that sets show_name, so other writes still go through.
    // Being TEMP, it belongs to this connection and leaves the library's stored schema alone.
    auto made = database->run([](DbSession& session) {
        return session.execute(
            "CREATE TEMP TRIGGER test_show_fails BEFORE UPDATE OF show_name ON main.library_episodes "
            "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    });
    ASSERT_TRUE(made) << made.error().message.toStdString();
    // Has to exist before the move, as the failure is logged while the move runs.
    const test::LogCapture log;

    const MoveToShowOutcome outcome = move(id, harbour());
    EXPECT_FALSE(outcome.moved);
    EXPECT_TRUE(
        log.contains(u"followRename: Track Record write failed for "_s + at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)));
    EXPECT_TRUE(outcome.message.startsWith(u"Could not apply the change: "_s)) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains(u"disk I/O error"_s)) << outcome.message.toStdString();
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)), "marsh video");
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Quiet.Marsh.S03E02.en.srt"_s)), "marsh subtitle");
    // The season folder was made for this move, so it has to go too once the files are back.
    EXPECT_FALSE(QFileInfo::exists(at(u"Harbour Lights/Season 03"_s)));
    EXPECT_EQ(episodeDump(), before);
    // A move taken back must leave no entry, or the Track Record would offer an undo for something
    // that didn't last.
    EXPECT_TRUE(trackRecord().empty());
    EXPECT_TRUE(journalSettled());
}

// Every Linux path starts at "/", so only the device number tells two file
// systems apart.
TEST_F(MoveEpisodeToShowTest, TwoFileSystemsAreToldApartByTheirDevice) {
    put(u"a/x.mkv"_s, "x");
    // Neither the second file nor its folder exists, so its device can only come from a folder
    // further up that does.
    EXPECT_TRUE(isSameDevice(at(u"a/x.mkv"_s), at(u"b/not yet/y.mkv"_s)));
    // /proc is a file system of its own, with its own device number, on the same "/" tree.
    EXPECT_FALSE(isSameDevice(at(u"a/x.mkv"_s), u"/proc/self/status"_s));

    const qint64 id = marshEpisode();
    // No folder can be made under /proc, so getting the drive message rather than a folder error
    // shows that the devices are compared first.
    const MoveToShowOutcome outcome = move(id, {u"/proc/Elsewhere"_s, u"Elsewhere"_s, std::nullopt, std::nullopt});
    EXPECT_FALSE(outcome.moved);
    EXPECT_TRUE(outcome.message.startsWith(u"The target show is on a different drive."_s))
        << outcome.message.toStdString();
    EXPECT_EQ(test::readFile(at(u"Quiet Marsh/Quiet.Marsh.S03E02.mkv"_s)), "marsh video");
}

TEST_F(MoveEpisodeToShowTest, TheTargetPathFollowsTheSeason) {
    // The season is padded to two digits, a slash at the end of the show folder isn't doubled, and
    // without a season the file goes straight into the show folder.
    EXPECT_EQ(moveToShowTargetPath(u"e.mkv"_s, 3, u"/tv/Show/"_s), u"/tv/Show/Season 03/e.mkv"_s);
    EXPECT_EQ(moveToShowTargetPath(u"e.mkv"_s, 12, u"/tv/Show"_s), u"/tv/Show/Season 12/e.mkv"_s);
    EXPECT_EQ(moveToShowTargetPath(u"e.mkv"_s, std::nullopt, u"/tv/Show"_s), u"/tv/Show/e.mkv"_s);
}

}  // namespace
}  // namespace vlx
