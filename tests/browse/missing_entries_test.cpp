// Missing entries over a real encrypted library and real files: which rows are
// listed, which are left to an unreachable folder, deleting chosen rows (rows
// only, and never one whose file came back), the 15-day removal schedule with
// a manual clock, and the summary the banner watches.
#include "app/browse/missing/missing_entries.h"
#include "app/catalog/integrity/integrity_stamps.h"
#include "app/catalog/scan/scan_storage.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Writes episode, film and Home media rows straight into the tables, then lists, deletes,
// schedules or summarises them through the functions under test. Most of the paths never get a
// file, so a row is missing simply because nothing was written there; writeFile is used where a
// file should be present. Ids start afresh in each table, so an entry is known by its kind and id
// together, and its path is compared as well before a row is deleted. Due dates are computed from
// the manual clock, which moves only when a test advances it.
class MissingEntriesTest : public LibraryDatabaseFixture {
protected:
    QString root() const { return dir.filePath(u"media"_s); }

    // An episode or film row; its label column is the show name or the title.
    void videoRow(const QString& table, const QString& labelColumn, qint64 id, const QString& path, bool missing,
                  const QString& label, std::optional<QDateTime> due) {
        // Each arg call fills the lowest place markers still open, so the calls must keep the
        // order of the numbers: table and label column, id, the three texts, the flag, then the
        // due date. An empty label or an absent date is written as NULL.
        exec(
            u"INSERT INTO %1 (id, file_path, file_name, extension, %2, is_missing, removal_due_at) "
            u"VALUES (%3, '%4', '%5', 'mkv', %6, %7, %8)"_s.arg(table, labelColumn)
                .arg(id)
                .arg(path, QFileInfo(path).fileName(), label.isEmpty() ? u"NULL"_s : u"'%1'"_s.arg(label))
                .arg(missing ? 1 : 0)
                .arg(due ? QString::number(due->toSecsSinceEpoch()) : u"NULL"_s)
                .toUtf8());
    }
    void episode(qint64 id, const QString& path, bool missing, const QString& showName = {},
                 std::optional<QDateTime> due = {}) {
        videoRow(u"library_episodes"_s, u"show_name"_s, id, path, missing, showName, due);
    }
    void film(qint64 id, const QString& path, bool missing, const QString& title = {},
              std::optional<QDateTime> due = {}) {
        videoRow(u"library_movies"_s, u"title"_s, id, path, missing, title, due);
    }
    // Takes no due date, unlike the two helpers above. Its flag is stored as given and may
    // disagree with the disk, which the listing test uses.
    void homeItem(qint64 id, const QString& path, bool missingFlag) {
        exec(
            u"INSERT INTO library_media_items (id, file_path, file_name, extension, media_type, is_missing) "
            u"VALUES (%1, '%2', '%3', 'jpg', 'Photo', %4)"_s.arg(id)
                .arg(path, QFileInfo(path).fileName())
                .arg(missingFlag ? 1 : 0)
                .toUtf8());
    }
    qint64 count(const char* sql) {
        auto value = database->run([&](DbSession& session) { return session.queryValue(sql); });
        EXPECT_TRUE(value.has_value());
        // Returns -1 when nothing was read, a number that COUNT never gives, so a failed query
        // cannot pass for an empty table.
        return value && *value ? std::get<qint64>(**value) : -1;
    }
    // Gives nullopt for a NULL date and also for a row that does not exist, so a test must know
    // that the row is there.
    std::optional<qint64> dueOf(const char* table, qint64 id) {
        auto value = database->run([&](DbSession& session) {
            return session.queryValue(QByteArray("SELECT removal_due_at FROM ") + table + " WHERE id = ?", {id});
        });
        EXPECT_TRUE(value.has_value());
        if (!value || !*value || isSqlNull(**value)) return std::nullopt;
        return std::get<qint64>(**value);
    }
    // The list is returned and the tally of unreachable files is written to the argument. On
    // failure the list is empty, after the failed check has been reported.
    std::vector<MissingEntry> find(UnreachableFilesReport& unreachable) {
        auto found = findMissingEntries(*database, storage, unreachable);
        EXPECT_TRUE(found.has_value());
        return found ? *found : std::vector<MissingEntry>{};
    }

    KnownProblemStorageHealth storage;
    ManualClock clock;
};

TEST_F(MissingEntriesTest, ListsReachableMissingRowsInKindOrderAndTalliesUnreachableOnes) {
    const QString unplugged = dir.filePath(u"usb"_s);
    storage.setProblems({{unplugged, u"Drive not connected"_s, u"Plug it in."_s}});
    const QString photo = writeFile(root(), u"photos/here.jpg"_s, "x");
    // A name beginning with a character beyond U+FFFF still belongs to its folder.
    film(1, root() + u"/films/Gone.mkv"_s, true);
    // No file exists here either, yet the row is not listed: for films the stored flag decides.
    film(2, root() + u"/films/Present.mkv"_s, false);
    film(3, root() + u"/films/Named.mkv"_s, true, u"Named film"_s);
    episode(4, root() + u"/tv/S01E01.mkv"_s, true, u"Show"_s);
    episode(5, unplugged + u"/tv/S01E02.mkv"_s, true, u"Show"_s);
    // The film symbol takes two UTF-16 units, so comparing the folder with the start of the path
    // must not trip over it.
    episode(6, unplugged + u"/tv/\U0001F3AC S01E03.mkv"_s, true);
    // For Home media the disk decides and not the flag: this row is left out although flagged, and
    // the next is listed although its flag says present.
    homeItem(7, photo, true);                            // flag says missing, file is there
    homeItem(8, root() + u"/photos/gone.jpg"_s, false);  // flag says present, file is gone
    homeItem(9, unplugged + u"/photos/away.jpg"_s, false);

    UnreachableFilesReport unreachable;
    const std::vector<MissingEntry> entries = find(unreachable);

    // Episodes come before films and films before Home media, though films were inserted first. A
    // film without a title is shown by its file name.
    const std::vector<MissingEntry> expected{
        {u"episode"_s, 4, root() + u"/tv/S01E01.mkv"_s, u"Show"_s},
        {u"movie"_s, 1, root() + u"/films/Gone.mkv"_s, u"Gone.mkv"_s},
        {u"movie"_s, 3, root() + u"/films/Named.mkv"_s, u"Named film"_s},
        {u"media"_s, 8, root() + u"/photos/gone.jpg"_s, u"gone.jpg"_s},
    };
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(unreachable.entries().size(), 1U);
    EXPECT_EQ(unreachable.entries().front().problem.folder, unplugged);
    // Episodes 5 and 6 and Home media item 9 lie in the unplugged folder; they are tallied under
    // that one folder instead of being listed.
    EXPECT_EQ(unreachable.entries().front().count, 3);
    EXPECT_EQ(entries.front().key(), u"episode:4"_s);
}

TEST_F(MissingEntriesTest, DeletesChosenRowsOnlyKeepingRowsWhoseFileCameBackOrMoved) {
    const QString back = writeFile(root(), u"films/Back.mkv"_s, "video");
    const QString gone = root() + u"/films/Gone.mkv"_s;
    film(1, gone, true);
    film(2, back, true);
    // Not flagged missing, and its path differs from the one in the chosen entry further down, so
    // that entry must not delete it.
    film(3, root() + u"/films/Repointed.mkv"_s, false);
    episode(1, root() + u"/tv/E1.mkv"_s, true);
    homeItem(1, root() + u"/photos/p.jpg"_s, false);

    struct Case {
        const char* name;
        std::vector<MissingEntry> entries;
        int deleted;
    };
    const std::vector<Case> cases{
        {"nothing chosen", {}, 0},
        {"file came back", {{u"movie"_s, 2, back, {}}}, 0},
        // The row was repointed elsewhere since the list was read.
        {"row points elsewhere", {{u"movie"_s, 3, root() + u"/films/Old.mkv"_s, {}}}, 0},
        {"one of each kind",
         {{u"episode"_s, 1, root() + u"/tv/E1.mkv"_s, {}},
          {u"movie"_s, 1, gone, {}},
          {u"media"_s, 1, root() + u"/photos/p.jpg"_s, {}}},
         3},
    };
    // The cases run one after another on the same rows. The deleting case is last, so the earlier
    // ones still find everything in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto deleted = deleteMissingEntries(*database, c.entries);
        ASSERT_TRUE(deleted.has_value());
        EXPECT_EQ(*deleted, c.deleted);
    }
    // The film whose file came back and the repointed film are left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items"), 0);
    EXPECT_TRUE(QFile::exists(back));
}

// A file the system cannot answer for is not a missing file: nothing is deleted.
TEST_F(MissingEntriesTest, AFileThatCannotBeLookedAtKeepsEveryChosenRow) {
    const QString loop = root() + u"/films/Loop.mkv"_s;
    ASSERT_TRUE(QDir().mkpath(root() + u"/films"_s));
    // A link that points to itself: following it fails with an error about too many links, which
    // is not the answer "no such file". The folder had to be made first, because symlink does not
    // create it.
    ASSERT_EQ(::symlink("Loop.mkv", QFile::encodeName(loop).constData()), 0);
    film(1, root() + u"/films/Gone.mkv"_s, true);
    film(2, loop, true);
    const auto deleted =
        deleteMissingEntries(*database, {{u"movie"_s, 1, root() + u"/films/Gone.mkv"_s, {}}, {u"movie"_s, 2, loop, {}}});
    // The first film is plainly gone and could be deleted alone, but one unclear file fails the
    // whole request, and the error names its path. Both rows stay.
    ASSERT_FALSE(deleted.has_value());
    EXPECT_TRUE(deleted.error().message.contains(loop)) << deleted.error().message.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 2);
}

TEST_F(MissingEntriesTest, UnknownKindDeletesTheFilmWithThatId) {
    film(5, root() + u"/films/F.mkv"_s, true);
    // The same id and path as the film, so only the kind can decide which of the two rows is
    // deleted.
    episode(5, root() + u"/films/F.mkv"_s, true);
    const auto deleted = deleteMissingEntries(*database, {{u"other"_s, 5, root() + u"/films/F.mkv"_s, {}}});
    ASSERT_TRUE(deleted.has_value());
    EXPECT_EQ(*deleted, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 1);
}

TEST_F(MissingEntriesTest, SchedulingAllGivesUnscheduledRowsFifteenDaysAndKeepsEarlierDates) {
    const QDateTime inThreeDays = clock.now().addDays(3);
    episode(1, root() + u"/tv/A.mkv"_s, true);
    film(1, root() + u"/films/B.mkv"_s, true, {}, inThreeDays);
    film(2, root() + u"/films/C.mkv"_s, false);

    const auto changed = database->run([&](DbSession& session) { return scheduleAllMissingRemoval(session, clock); });
    ASSERT_TRUE(changed.has_value());
    // Only the episode changes: film 1 already has a date three days ahead, and film 2 is not
    // missing.
    EXPECT_EQ(*changed, 1);
    EXPECT_EQ(dueOf("library_episodes", 1), clock.now().addDays(15).toSecsSinceEpoch());
    EXPECT_EQ(dueOf("library_movies", 1), inThreeDays.toSecsSinceEpoch());
    EXPECT_EQ(dueOf("library_movies", 2), std::nullopt);

    // A day later all missing rows have a date, so nothing changes; running it again does not push
    // the dates back.
    clock.advance(std::chrono::hours(24));
    const auto again = database->run([&](DbSession& session) { return scheduleAllMissingRemoval(session, clock); });
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, 0);
}

TEST_F(MissingEntriesTest, SummaryCountsScheduledAndUnscheduledMissingRowsWithTheEarliestDue) {
    const QDateTime soon = clock.now().addDays(2);
    episode(1, root() + u"/tv/A.mkv"_s, true);
    episode(2, root() + u"/tv/B.mkv"_s, true, {}, clock.now().addDays(9));
    film(1, root() + u"/films/C.mkv"_s, true, {}, soon);
    // Its date is earlier than the others, so counting this row by mistake would also show up as a
    // wrong earliest date.
    film(2, root() + u"/films/D.mkv"_s, false, {}, clock.now().addDays(1));  // present: not counted
    homeItem(1, root() + u"/p.jpg"_s, true);                                 // Home media: never scheduled

    const auto summary = database->run([](DbSession& session) { return missingSummary(session); });
    ASSERT_TRUE(summary.has_value());
    // A is the one without a date. B and C have dates nine and two days ahead, so C's is the
    // earliest.
    EXPECT_EQ(summary->unscheduled, 1);
    EXPECT_EQ(summary->scheduled, 2);
    ASSERT_TRUE(summary->earliestDue.has_value());
    // Compared in whole seconds, the unit in which the date was written to the table.
    EXPECT_EQ(summary->earliestDue->toSecsSinceEpoch(), soon.toSecsSinceEpoch());
}

}  // namespace
}  // namespace vlx::test
