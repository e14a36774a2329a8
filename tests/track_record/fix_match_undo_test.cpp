// Undoing fixes from the Track Record on a real encrypted library: the rows
// take back what they held, rows the user changed again since keep that
// change, and a fix that moved rows between tables comes back whole or not
// at all.
#include "app/browse/fix_match/fix_match_service.h"
#include "app/platform/file_ops/rename_no_replace.h"
#include "tests/track_record/fix_undo_fixture.h"

#include <QFile>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class FixMatchUndoTest : public test::FixUndoFixture {
protected:
    // The base class name is needed: this method hides the inherited one, and a plain
    // undo({entryId}) would turn the braces into a single id and call itself without end.
    TrackRecordUndoResult undo(qint64 entryId) { return FixUndoFixture::undo({entryId}); }
    // Reads the Track Record afresh on each call, so it sees the state after the undo. An id that
    // is not in the list also gives false.
    bool undone(qint64 entryId) {
        for (const TrackRecordEntry& entry : trackRecord())
            if (entry.id == entryId) return entry.revertedAt.has_value();
        return false;
    }
};

// The match applied in the show tests. Its name and id are what an episode holds after the fix, so
// finding Harbour Lights or 81189 in a row afterwards means that the row was not put back.
const MatchChoice kPick{u"tvdb"_s, 81189, u"Harbour Lights"_s, std::nullopt, std::nullopt, std::nullopt};

TEST_F(FixMatchUndoTest, UndoOfAShowMatchPutsEveryEpisodeBackAsItWas) {
    std::vector<test::EpisodeSeed> seeds;
    for (int i = 1; i <= 1000; ++i) seeds.push_back({u"/tv/Marsh/e%1.mkv"_s.arg(i), u"Marsh"_s, std::nullopt, 12});
    // This row differs from the other thousand in the spelling of its show and in its status. An
    // undo that wrote one common old value to all rows would pass for those and fail here.
    seeds.push_back({u"/tv/Marsh/odd.mkv"_s, u"marsh"_s, 5, std::nullopt, 1, 2, u"Needs Review"_s});
    const auto ids = addEpisodes(seeds);
    const std::vector<std::string> before = episodeDump();
    auto fixed =
        database->run([&](DbSession& session) { return applyShowMatch(session, ids, u"Marsh"_s, kPick, now); });
    ASSERT_TRUE(fixed && fixed->trackRecordEntryId);

    const TrackRecordUndoResult result = undo(*fixed->trackRecordEntryId);
    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    // Counts entries, not rows: 1001 episodes were changed under a single Track Record entry.
    EXPECT_EQ(result.undone, 1);
    EXPECT_EQ(episodeDump(), before);
    EXPECT_TRUE(undone(*fixed->trackRecordEntryId));
}

// One episode was moved to another show after the fix; the undo leaves it there.
TEST_F(FixMatchUndoTest, AnEpisodeChangedAgainSinceTheFixKeepsThatChange) {
    const auto ids = addEpisodes({{u"/tv/M/e1.mkv"_s, u"Marsh"_s}, {u"/tv/M/e2.mkv"_s, u"Marsh"_s}});
    auto fixed =
        database->run([&](DbSession& session) { return applyShowMatch(session, ids, u"Marsh"_s, kPick, now); });
    ASSERT_TRUE(fixed && fixed->trackRecordEntryId);
    // Goes around the fix code, as a later change by the user would look to the undo.
    execute("UPDATE library_episodes SET show_name = 'Elsewhere' WHERE id = ?", {ids[1]});

    const TrackRecordUndoResult result = undo(*fixed->trackRecordEntryId);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_TRUE(result.messages[0].contains(u"1 of 2"_s)) << result.messages[0].toStdString();
    EXPECT_EQ(episode(ids[0]).showName, u"Marsh"_s);
    EXPECT_EQ(episode(ids[0]).seriesTvdbId, std::nullopt);
    EXPECT_EQ(episode(ids[0]).matchStatus, u"Unknown"_s);
    EXPECT_EQ(episode(ids[1]).showName, u"Elsewhere"_s);
    // The row is kept or put back as a whole. Only its show name was changed since, yet the id
    // from the fix stays as well, so the row never mixes old and new values.
    EXPECT_EQ(episode(ids[1]).seriesTvdbId, 81189);
    // One episode put back is enough for the entry to count as undone, even though the other was
    // skipped.
    EXPECT_TRUE(undone(*fixed->trackRecordEntryId));
}

// The counterpart of the partial undo: the only row of the fix was changed since, so nothing goes
// back. The entry must then stay open, or the user could not try again.
TEST_F(FixMatchUndoTest, NothingPutBackLeavesTheEntryToUndoLater) {
    const auto ids = addEpisodes({{u"/tv/M/e1.mkv"_s, u"Marsh"_s}});
    auto fixed =
        database->run([&](DbSession& session) { return applyShowMatch(session, ids, u"Marsh"_s, kPick, now); });
    ASSERT_TRUE(fixed && fixed->trackRecordEntryId);
    // The show name is left alone on purpose. A change to the confidence by itself is enough to
    // keep the undo away from the row.
    execute("UPDATE library_episodes SET match_confidence = 70 WHERE id = ?", {ids[0]});

    const TrackRecordUndoResult result = undo(*fixed->trackRecordEntryId);
    EXPECT_EQ(result.undone, 0);
    ASSERT_EQ(result.messages.size(), 1);
    EXPECT_EQ(episode(ids[0]).showName, u"Harbour Lights"_s);
    EXPECT_FALSE(undone(*fixed->trackRecordEntryId));
}

// A reclassified episode comes back with its own id and every column, and the
// film row made for it goes; once the user matched that film, nothing moves.
TEST_F(FixMatchUndoTest, AReclassificationIsUndoneWholeOrNotAtAll) {
    // Both tables are emptied for each pass, so the checks on the number of films and episodes see
    // only the rows of that pass. Each pass undoes its own entry, so older ones may stay.
    for (const bool filmMatchedSince : {false, true}) {
        SCOPED_TRACE(filmMatchedSince ? "film matched since" : "film untouched");
        execute("DELETE FROM library_movies");
        execute("DELETE FROM library_episodes");
        const auto ids = addEpisodes({{u"/tv/M/Signal.1979.mkv"_s, u"Marsh"_s, 9, std::nullopt, 1, 2, u"Matched"_s}});
        // Set before the dump, so h264 has to come back with the episode after its time as a film.
        execute("UPDATE library_episodes SET video_codec = 'h264' WHERE id = ?", {ids[0]});
        const std::vector<std::string> before = episodeDump();
        auto moved = database->run([&](DbSession& session) { return reclassifyToMovie(session, ids[0], now); });
        ASSERT_TRUE(moved && moved->trackRecordEntryId);
        // No WHERE is needed, as the film made by the reclassification is the only row in the
        // table.
        if (filmMatchedSince) execute("UPDATE library_movies SET match_status = 'Matched', tmdb_id = 5001");

        const TrackRecordUndoResult result = undo(*moved->trackRecordEntryId);
        if (filmMatchedSince) {
            // A refused undo leaves the state after the fix: no episode returns and the film
            // stays. Doing only one half would leave the file in both tables or in neither.
            EXPECT_EQ(result.undone, 0);
            EXPECT_EQ(result.messages.size(), 1);
            EXPECT_TRUE(episodes().empty());
            EXPECT_EQ(films().size(), 1u);
        } else {
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
            EXPECT_EQ(episodeDump(), before);
            EXPECT_TRUE(films().empty());
        }
    }
}

// A dissolved show comes back with its Yard items taken away; once the Yard
// renamed one of its files, nothing comes back.
TEST_F(FixMatchUndoTest, UndoOfADissolvedShowWorksOnlyWhileItsFilesStayWhereTheyWere) {
    const QString folder = dir.filePath(u"tv/Marsh"_s);
    for (const bool renamedSince : {false, true}) {
        SCOPED_TRACE(renamedSince ? "a file renamed since" : "files untouched");
        // Removing a folder that does not exist counts as success in Qt, so the first pass gets
        // through here too. The second pass starts without the files of the first.
        ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
        execute("DELETE FROM library_episodes");
        execute("DELETE FROM media_items");
        std::vector<test::EpisodeSeed> seeds;
        for (const char* name : {"Marsh.S01E01.mkv", "Marsh.S01E02.mkv"}) {
            // Opening for writing creates an empty file, which is enough since only its path
            // matters here. It is closed at the end of each round, before the show is dissolved.
            QFile file(folder + u'/' + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            seeds.push_back({file.fileName(), u"Marsh"_s, 300, std::nullopt, 1, 1, u"Matched"_s});
        }
        const auto ids = addEpisodes(seeds);
        const std::vector<std::string> before = episodeDump();
        // Takes the database itself and not a session, unlike the other fixes here, so it is not
        // wrapped in run().
        auto dissolved = dissolveShow(*database, ids, u"Marsh"_s, now);
        ASSERT_TRUE(dissolved && dissolved->trackRecordEntryId);
        ASSERT_EQ(yardItems().size(), 2u);
        if (renamedSince) {
            // The rename is given two paths and no database, so the Yard items do not learn of it
            // and only the disk shows the change. Moving the second of the two files must hold
            // back the first one as well.
            ASSERT_EQ(renameNoReplace(seeds[1].path, folder + u"/Renamed.mkv"_s).outcome, RenameOutcome::Done);
        }

        const TrackRecordUndoResult result = undo(*dissolved->trackRecordEntryId);
        if (renamedSince) {
            EXPECT_EQ(result.undone, 0);
            EXPECT_EQ(result.messages.size(), 1);
            EXPECT_TRUE(episodes().empty());
            // Both items stay in the Yard, including the one whose file did not move, so the files
            // remain listed there while the show is gone.
            EXPECT_EQ(yardItems().size(), 2u);
        } else {
            EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
            EXPECT_EQ(episodeDump(), before);
            EXPECT_TRUE(yardItems().empty());
        }
    }
}

}  // namespace
}  // namespace vlx
