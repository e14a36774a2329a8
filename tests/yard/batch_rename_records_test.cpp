/*
 * Checks what is recorded about a rename: the track record entry, its storage as a batch, and the
 * library rows that must point at the new path. Following is tested in two forms, one call for a
 * single move and a `LibraryFollows` object for a list, which reads with the whole list first and
 * is then asked to follow each entry in list order. Both work on paths as text: the files named
 * under /m are never created.
 */
#include "app/file_changes/rename_records.h"

#include "tests/yard/batch_rename_fixture.h"

#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;
using vlx::DbSession;

// The folder alone decides the change type: the same folder makes a rename, another one a move.
// The comparison is case-sensitive, so going from /m/in to /m/IN is a move although the file name
// stays the same.
TEST(RenameTrackRecordEntry, NamesTheFileAndTellsARenameFromAMove) {
    struct Case {
        const char* from;
        const char* to;
        const char* changeType;
    };
    const Case cases[] = {
        {"/m/in/show.s01e01.mkv", "/m/in/Show - S01E01.mkv", "rename"},
        {"/m/in/show.s01e01.mkv", "/m/in/Show/Season 01/Show - S01E01.mkv", "move"},
        {"/m/in/a.mkv", "/m/IN/a.mkv", "move"},
        // A backslash is part of a name here, not a separator.
        {"/m/in/AC\\DC live.mkv", "/m/in/AC\\DC - Live.mkv", "rename"},
    };
    const QDateTime at(QDate(2026, 3, 1), QTime(10, 0));
    for (const Case& c : cases) {
        const auto entry = vlx::renameTrackRecordEntry(QString::fromUtf8(c.from), QString::fromUtf8(c.to),
                                                       QStringLiteral("Switching Yard"), at, QStringLiteral("b1"),
                                                       QStringLiteral(R"({"sidecarOf":"x"})"));
        // Adds the target path to a failure message, since all cases share the same checks.
        SCOPED_TRACE(c.to);
        EXPECT_EQ(entry.changeType, QString::fromLatin1(c.changeType));
        EXPECT_EQ(entry.sourcePath, QString::fromUtf8(c.from));
        EXPECT_EQ(entry.targetPath, QString::fromUtf8(c.to));
        // The expected names are cut at the last slash: "/m/in/a.mkv" gives "a.mkv" as the name
        // and "/m/in" as the directory. Cutting only at slashes keeps the name with a backslash
        // whole.
        EXPECT_EQ(entry.originalFileName, QString::fromUtf8(c.from).section(u'/', -1));
        EXPECT_EQ(entry.newFileName, QString::fromUtf8(c.to).section(u'/', -1));
        EXPECT_EQ(entry.sourceDirectory, QString::fromUtf8(c.from).section(u'/', 0, -2));
        EXPECT_EQ(entry.changedAt, at);
        EXPECT_EQ(entry.batchId, QStringLiteral("b1"));
        EXPECT_EQ(entry.details, QStringLiteral(R"({"sidecarOf":"x"})"));
        EXPECT_FALSE(entry.revertedAt.has_value());
    }
}

class RenameRecordsTest : public vlx::test::BatchRenameFixture {
protected:
    // Stores an episode whose name and extension are taken from the path: "/m/tv/a.mkv" gives
    // "a.mkv" and ".mkv". The shown path starts equal to the file path. `subtitle` is a link to
    // another file and is stored as given. Returns the id the save wrote into the row.
    qint64 addEpisode(const QString& path, std::optional<QString> subtitle = std::nullopt) {
        vlx::LibraryEpisode row;
        row.filePath = path;
        row.displayPath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = u'.' + path.section(u'.', -1);
        row.subtitlePath = std::move(subtitle);
        EXPECT_TRUE(vlx::saveLibraryEpisode(*database, row));
        return row.id;
    }
};

TEST_F(RenameRecordsTest, ABatchIsSavedInListOrderWithItsIdsWrittenBack) {
    const QDateTime at(QDate(2026, 3, 1), QTime(10, 0));
    std::vector<vlx::TrackRecordEntry> entries{
        vlx::renameTrackRecordEntry(u"/m/a.mkv"_s, u"/m/A.mkv"_s, u"Switching Yard"_s, at, QStringLiteral("b"), {}),
        vlx::renameTrackRecordEntry(u"/m/a.en.srt"_s, u"/m/A.en.srt"_s, u"Switching Yard"_s, at, QStringLiteral("b"),
                                    QStringLiteral(R"({"subtitleOf":"/m/A.mkv"})")),
    };
    // The batch writer is called inside a transaction opened here. It takes `entries` by reference
    // and fills in their ids, which the checks below rely on.
    ASSERT_TRUE(database->run([&](vlx::DbSession& session) {
        return session.transaction([&] { return vlx::writeTrackRecordBatchIn(session, entries); });
    }));
    ASSERT_GT(entries[0].id, 0);
    // Ids rise in list order, so reading the batch back by id gives the entries in the order they
    // were listed.
    EXPECT_GT(entries[1].id, entries[0].id);
    const auto stored = onWorker([](DbSession& s) {
        return vlx::selectWhere<vlx::TrackRecordEntries>(s, "WHERE batch_id = ? ORDER BY id", {QStringLiteral("b")});
    });
    // Stops the test here if a row is missing, because the lines below index into the result.
    ASSERT_EQ(stored.size(), entries.size());
    EXPECT_EQ(stored[0].targetPath, QStringLiteral("/m/A.mkv"));
    EXPECT_EQ(stored[1].details, entries[1].details);
}

// Pairs of paths that differ only in case stand for different files. Moving one must leave the
// other's row, and links to the other, as they were.
TEST_F(RenameRecordsTest, LibraryRowsFollowTheMovedFileAndLeaveItsCaseTwinAlone) {
    const qint64 episode = addEpisode(u"/m/tv/show.s01e01.avi"_s);
    const qint64 twin = addEpisode(u"/m/tv/SHOW.S01E01.avi"_s);
    // This episode's own file does not move, only the subtitle it links to. The row has to be
    // found by its subtitle path.
    const qint64 linked = addEpisode(u"/m/tv/other.mkv"_s, QStringLiteral("/m/tv/show.s01e01.en.srt"));
    const qint64 linkedTwin = addEpisode(u"/m/tv/other2.mkv"_s, QStringLiteral("/m/tv/Show.S01E01.en.srt"));
    vlx::LibraryMovie movie;
    movie.filePath = u"/m/films/film.mkv"_s;
    movie.displayPath = u"/m/films/film.mkv"_s;
    movie.fileName = u"film.mkv"_s;
    movie.extension = u".mkv"_s;
    ASSERT_TRUE(vlx::saveLibraryMovie(*database, movie));
    vlx::LibraryMediaItem home;
    home.filePath = u"/m/home/clip.MOV"_s;
    home.displayPath = u"/m/home/clip.MOV"_s;
    home.fileName = u"clip.MOV"_s;
    // The stored extension is lower case although the file name ends in ".MOV". The last check
    // looks at what becomes of it.
    home.extension = u".mov"_s;
    ASSERT_TRUE(vlx::saveLibraryMediaItem(*database, home));

    // The call gets only an old and a new path, with no hint of the kind of file. The same call
    // has to find an episode's file, a subtitle link, a film or a home video.
    vlx::followRenameInLibrary(*database, u"/m/tv/show.s01e01.avi"_s, u"/m/tv/Show/Season 01/Show - S01E01.mkv"_s);
    vlx::followRenameInLibrary(*database, u"/m/tv/show.s01e01.en.srt"_s, u"/m/tv/Show - S01E01.en.srt"_s);
    vlx::followRenameInLibrary(*database, u"/m/films/film.mkv"_s, u"/m/films/Film (2001).mkv"_s);
    vlx::followRenameInLibrary(*database, u"/m/home/clip.MOV"_s, u"/m/home/Clip.mp4"_s);

    const auto episodeRow = [&](qint64 id) {
        return *onWorker([id](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, id); });
    };
    const vlx::LibraryEpisode moved = episodeRow(episode);
    EXPECT_EQ(moved.filePath, QStringLiteral("/m/tv/Show/Season 01/Show - S01E01.mkv"));
    EXPECT_EQ(moved.displayPath, QStringLiteral("/m/tv/Show/Season 01/Show - S01E01.mkv"));
    EXPECT_EQ(moved.fileName, QStringLiteral("Show - S01E01.mkv"));
    // The episode's extension follows its new name, from ".avi" to ".mkv".
    EXPECT_EQ(moved.extension, QStringLiteral(".mkv"));
    EXPECT_EQ(episodeRow(twin).filePath, QStringLiteral("/m/tv/SHOW.S01E01.avi"));
    EXPECT_EQ(episodeRow(linked).subtitlePath, QStringLiteral("/m/tv/Show - S01E01.en.srt"));
    // The link differs from the moved subtitle only in the case of "Show.S01E01", so it keeps its
    // old value.
    EXPECT_EQ(episodeRow(linkedTwin).subtitlePath, QStringLiteral("/m/tv/Show.S01E01.en.srt"));

    const auto film = *onWorker([&](DbSession& s) { return vlx::selectById<vlx::LibraryMovies>(s, movie.id); });
    EXPECT_EQ(film.filePath, QStringLiteral("/m/films/Film (2001).mkv"));
    EXPECT_EQ(film.displayPath, QStringLiteral("/m/films/Film (2001).mkv"));
    const auto clip = *onWorker([&](DbSession& s) { return vlx::selectById<vlx::LibraryMediaItems>(s, home.id); });
    EXPECT_EQ(clip.filePath, QStringLiteral("/m/home/Clip.mp4"));
    EXPECT_EQ(clip.fileName, QStringLiteral("Clip.mp4"));
    // Unlike the episode, the home item keeps its stored extension: the new name ends in ".mp4"
    // and the value is still ".mov".
    EXPECT_EQ(clip.extension, QStringLiteral(".mov"));
}

// Many moves followed together end as if each were followed in turn: a row
// or link that an earlier move of the list carried to a path follows the
// later move away from it, and rows the list does not name stay.
TEST_F(RenameRecordsTest, MovesFollowedTogetherEndAsIfFollowedOneByOne) {
    const qint64 episode = addEpisode(u"/m/tv/a.mkv"_s, u"/m/tv/a.srt"_s);
    const qint64 twin = addEpisode(u"/m/tv/A.mkv"_s);
    const qint64 other = addEpisode(u"/m/tv/other.mkv"_s, u"/m/tv/other.srt"_s);
    // The order matters. The first move leaves b.mkv while no row is there yet, so it must change
    // nothing. The episode then goes from a.mkv to b.mkv to d.mkv, and its subtitle link from
    // a.srt to b.srt to e.srt. If the first move were also applied to the row that reaches b.mkv
    // later, the episode would end at c.mkv.
    const std::pair<QString, QString> moves[] = {
        {u"/m/tv/b.mkv"_s, u"/m/tv/c.mkv"_s},  // names nothing stored
        {u"/m/tv/a.mkv"_s, u"/m/tv/b.mkv"_s}, {u"/m/tv/a.srt"_s, u"/m/tv/b.srt"_s},
        {u"/m/tv/b.mkv"_s, u"/m/tv/d.mkv"_s},  // the row the move before carried here
        {u"/m/tv/b.srt"_s, u"/m/tv/e.srt"_s},
    };
    std::vector<vlx::TrackRecordEntry> entries;
    for (const auto& [from, to] : moves) {
        entries.push_back(vlx::renameTrackRecordEntry(from, to, u"Switching Yard"_s, QDateTime::currentDateTimeUtc(),
                                                      std::nullopt, std::nullopt));
    }
    const auto followed = database->run([&](DbSession& s) {
        return s.transaction([&]() -> vlx::DbResult<void> {
            // The read takes the whole list before any row is changed, so the object has to keep
            // up with its own follows: the row found at a.mkv must be known at b.mkv when the
            // fourth move comes.
            auto library = vlx::LibraryFollows::read(s, entries);
            // The read and the transaction body return different result types, so only the error
            // is passed on. Returning it ends the body as failed.
            if (!library) return tl::make_unexpected(library.error());
            for (const auto& entry : entries) {
                if (auto followed = library->follow(s, entry.sourcePath, entry.targetPath); !followed) return followed;
            }
            return {};
        });
    });
    ASSERT_TRUE(followed);

    const auto episodeRow = [&](qint64 id) {
        return *onWorker([id](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, id); });
    };
    EXPECT_EQ(episodeRow(episode).filePath, u"/m/tv/d.mkv"_s);
    EXPECT_EQ(episodeRow(episode).subtitlePath, u"/m/tv/e.srt"_s);
    // The case twin A.mkv is not named by any move and keeps its path.
    EXPECT_EQ(episodeRow(twin).filePath, u"/m/tv/A.mkv"_s);
    EXPECT_EQ(episodeRow(other).filePath, u"/m/tv/other.mkv"_s);
    EXPECT_EQ(episodeRow(other).subtitlePath, u"/m/tv/other.srt"_s);
}

// A row followed twice in one list starts its second follow from what the
// first wrote: a move into another folder shows the new path, and the rename
// after it keeps the folder shown.
TEST_F(RenameRecordsTest, TheSecondFollowOfARowStartsFromItsFirst) {
    vlx::LibraryEpisode stored;
    stored.filePath = u"/m/tv/a.mkv"_s;
    // The shown path lies in another folder than the file path, so the result tells which value
    // the second follow started from.
    stored.displayPath = u"/shown/a.mkv"_s;
    stored.fileName = u"a.mkv"_s;
    stored.extension = u".mkv"_s;
    ASSERT_TRUE(vlx::saveLibraryEpisode(*database, stored));
    std::vector<vlx::TrackRecordEntry> entries;
    // Naming the type of the first pair lets the second be written in braces alone.
    for (const auto& [from, to] :
         {std::pair{u"/m/tv/a.mkv"_s, u"/m/tv/x/b.mkv"_s}, {u"/m/tv/x/b.mkv"_s, u"/m/tv/x/d.mkv"_s}}) {
        entries.push_back(vlx::renameTrackRecordEntry(from, to, u"Switching Yard"_s, QDateTime::currentDateTimeUtc(),
                                                      std::nullopt, std::nullopt));
    }
    ASSERT_TRUE(database->run([&](DbSession& s) {
        return s.transaction([&]() -> vlx::DbResult<void> {
            auto library = vlx::LibraryFollows::read(s, entries);
            if (!library) return tl::make_unexpected(library.error());
            for (const auto& entry : entries) {
                // The first failed follow ends the loop, and its error becomes the result of the
                // transaction.
                if (auto followed = library->follow(s, entry.sourcePath, entry.targetPath); !followed) return followed;
            }
            return {};
        });
    }));

    const auto row = *onWorker([&](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, stored.id); });
    EXPECT_EQ(row.filePath, u"/m/tv/x/d.mkv"_s);
    EXPECT_EQ(row.fileName, u"d.mkv"_s);
    // The move into /m/tv/x replaces the shown path with /m/tv/x/b.mkv, and the rename then
    // changes only the name, to d.mkv. Starting the second follow from the stored value would have
    // kept the folder /shown.
    EXPECT_EQ(row.displayPath, u"/m/tv/x/d.mkv"_s);
}

// A move recorded again (its rows followed once outside a failed record, then
// by the next start's recovery) finds the file's own row at the new key: it
// stays, as a stale row with no row to take its key does, in both forms.
TEST_F(RenameRecordsTest, ARowAlreadyAtTheNewKeyStaysWhenNoRowIsThereToTakeIt) {
    const qint64 followedBefore = addEpisode(u"/m/tv/b.mkv"_s);
    const qint64 stale = addEpisode(u"/m/tv/d.mkv"_s);
    const auto entry = [](const QString& from, const QString& to) {
        return vlx::renameTrackRecordEntry(from, to, u"Switching Yard"_s, QDateTime::currentDateTimeUtc(), std::nullopt,
                                           std::nullopt);
    };
    // The single form: no row is at a.mkv and one is already at b.mkv. Clearing the target path
    // before looking for a row to move there would delete the only row the file has.
    ASSERT_TRUE(database->run(
        [&](DbSession& s) { return vlx::followRenameInLibraryIn(s, u"/m/tv/a.mkv"_s, u"/m/tv/b.mkv"_s); }));
    const std::vector<vlx::TrackRecordEntry> entries{entry(u"/m/tv/c.mkv"_s, u"/m/tv/d.mkv"_s)};
    // The list form of the same case, from c.mkv, which has no row, to d.mkv, which has one.
    ASSERT_TRUE(database->run([&](DbSession& s) -> vlx::DbResult<void> {
        auto library = vlx::LibraryFollows::read(s, entries);
        if (!library) return tl::make_unexpected(library.error());
        return library->follow(s, entries[0].sourcePath, entries[0].targetPath);
    }));

    // Keeps the optional instead of unwrapping it, because a deleted row is the very outcome the
    // checks below must be able to report.
    const auto row = [&](qint64 id) {
        return onWorker([id](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, id); });
    };
    ASSERT_TRUE(row(followedBefore).has_value());
    EXPECT_EQ(row(followedBefore)->filePath, u"/m/tv/b.mkv"_s);
    ASSERT_TRUE(row(stale).has_value());
    EXPECT_EQ(row(stale)->filePath, u"/m/tv/d.mkv"_s);
}

// The `In` form works in the caller's session and so belongs to the caller's transaction: when a
// later step fails, the followed path is rolled back with it.
TEST_F(RenameRecordsTest, TheFollowInsideAFailedTransactionLeavesNoChange) {
    const qint64 episode = addEpisode(u"/m/tv/a.mkv"_s);
    auto outcome = database->run([](DbSession& s) {
        return s.transaction([&]() -> vlx::DbResult<void> {
            if (auto followed = vlx::followRenameInLibraryIn(s, u"/m/tv/a.mkv"_s, u"/m/tv/B.mkv"_s); !followed) {
                return followed;
            }
            // The table does not exist, so this statement fails after the follow has already
            // changed the row.
            return s.execute("INSERT INTO no_such_table VALUES (1)");
        });
    });
    EXPECT_FALSE(outcome);
    // Read in a new call after the transaction has ended, so it shows what was kept and not the
    // change made inside.
    const auto row = *onWorker([&](DbSession& s) { return vlx::selectById<vlx::LibraryEpisodes>(s, episode); });
    EXPECT_EQ(row.filePath, QStringLiteral("/m/tv/a.mkv"));
}

}  // namespace
