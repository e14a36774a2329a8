/*
 * Gives each test its own library database in a temporary folder, opened before the test body and
 * closed after it. The add helpers build rows and store them through the app's save functions or a
 * plain insert, and the save helpers hand back the new ids that the tests pass to the fixes. The
 * read helpers load whole tables in id order, so a test can address rows by position. Both
 * directions go through the one shared database handle, and the fixed time in now is what the
 * tests pass to the fixes.
 */
#pragma once

// A real encrypted library for the fix tests: rows written the way the scan
// writes them, and read back the way a user would see them.
#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/media_items.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx::test {

using namespace Qt::StringLiterals;

// Tests fill this by position, so the order of the fields is part of its use: {path, name,
// std::nullopt, 77} sets the TMDB id, while {path, name, 100} sets the TVDB id. Reordering the
// fields would silently swap the two ids, as both have the same type.
struct EpisodeSeed {
    QString path;
    std::optional<QString> showName = std::nullopt;
    std::optional<qint64> tvdb = std::nullopt;
    std::optional<qint64> tmdb = std::nullopt;
    std::optional<int> season = std::nullopt;
    std::optional<int> episode = std::nullopt;
    QString status = u"Unknown"_s;
};

class FixMatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The database gets a subfolder of its own, so the media files that some tests create
        // under the same temporary folder, such as tv/Marsh, stay apart from it.
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Runs before the fixture's members are destroyed, so the database is closed while its folder
    // still exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Returns the ids in the order of the seeds, so ids[0] belongs to the first seed. Failures are
    // reported with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<qint64> addEpisodes(const std::vector<EpisodeSeed>& seeds) {
        std::vector<qint64> ids;
        auto done = database->run([&](DbSession& session) {
            // One transaction holds all the seeds, which matters for the tests that add more than
            // a thousand rows. The first failed save ends the loop and its error becomes the
            // result.
            return session.transaction([&]() -> DbResult<void> {
                for (const EpisodeSeed& seed : seeds) {
                    LibraryEpisode row;
                    row.filePath = seed.path;
                    row.displayPath = seed.path;
                    // Takes the part after the last slash: "/tv/Long/e7.mkv" gives "e7.mkv".
                    row.fileName = seed.path.section(u'/', -1);
                    row.extension = u".mkv"_s;
                    row.showName = seed.showName;
                    row.seriesTvdbId = seed.tvdb;
                    row.seriesTmdbId = seed.tmdb;
                    row.season = seed.season;
                    row.episode = seed.episode;
                    row.matchStatus = seed.status;
                    auto saved = saveLibraryEpisode(session, row);
                    if (!saved) return tl::make_unexpected(saved.error());
                    // The save puts the new id into the row it was given, so the id can be read
                    // only after it succeeds.
                    ids.push_back(row.id);
                }
                return {};
            });
        });
        EXPECT_TRUE(done.has_value());
        return ids;
    }

    // The film is taken by value, so the new id lands on the copy and the caller's struct can
    // serve as the template for a second film.
    qint64 addFilm(LibraryMovie film) {
        auto saved = database->run([&](DbSession& session) { return saveLibraryMovie(session, film); });
        EXPECT_TRUE(saved.has_value());
        return film.id;
    }

    qint64 addHomeVideo(const QString& path) {
        LibraryMediaItem item;
        item.filePath = path;
        item.fileName = path.section(u'/', -1);
        item.extension = u".mp4"_s;
        item.mediaType = u"video"_s;
        item.fileSize = 1234;
        auto saved = database->run([&](DbSession& session) { return saveLibraryMediaItem(session, item); });
        EXPECT_TRUE(saved.has_value());
        return item.id;
    }

    // Ids belong to a kind: a name for show 100 and one for movie 100 are separate rows, which the
    // tests use to check that a fix drops the right one.
    void addChosenName(const QString& kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb,
                       const QString& name) {
        TitleOverridesCompanion companion;
        companion.kind = kind;
        companion.tvdbId = tvdb;
        companion.tmdbId = tmdb;
        companion.name = name;
        companion.origin = u"typed"_s;
        companion.updatedAt = now;
        auto done = database->run([&](DbSession& session) {
            return insertRow(session, TitleOverrides::definition(), TitleOverrides::cells(companion),
                             InsertMode::Plain);
        });
        ASSERT_TRUE(done.has_value());
    }

    // Sets columns that the seeds don't offer, such as video_codec or episode_title. A failed
    // ASSERT leaves just this helper, not the calling test.
    void execute(const QByteArray& sql, const SqlParams& params = {}) {
        auto done = database->run([&](DbSession& session) { return session.execute(sql, params); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    // The table name is joined into the SQL because a name can't be bound as a parameter; it has
    // to be the table that the Table type describes. Sorting by id is what makes checks such as
    // films()[0] stable. A failed read is reported and gives an empty list.
    template <class Table>
    std::vector<typename Table::Row> rows(const QByteArray& table) {
        auto found = database->run(
            [&](DbSession& session) { return session.select<Table>("SELECT * FROM " + table + " ORDER BY id"); });
        EXPECT_TRUE(found.has_value());
        return found.value_or(std::vector<typename Table::Row>{});
    }
    std::vector<LibraryEpisode> episodes() { return rows<LibraryEpisodes>("library_episodes"); }
    std::vector<LibraryMovie> films() { return rows<LibraryMovies>("library_movies"); }
    std::vector<TrackRecordEntry> trackRecord() { return rows<TrackRecordEntries>("track_record_entries"); }
    std::vector<AuditLogEntry> audit() { return rows<AuditLogEntries>("audit_log_entries"); }
    std::vector<TitleOverrideRow> chosenNames() { return rows<TitleOverrides>("title_overrides"); }
    std::vector<MediaItem> yardItems() { return rows<MediaItems>("media_items"); }
    std::vector<LibraryMediaItem> homeVideos() { return rows<LibraryMediaItems>("library_media_items"); }

    // Every episode row with all its columns, to compare a state with a later one.
    std::vector<std::string> episodeDump() {
        std::vector<std::string> dump;
        for (const LibraryEpisode& row : episodes()) {
            std::string text;
            appendLibraryEpisodeExportText(text, row);
            dump.push_back(std::move(text));
        }
        return dump;
    }

    // Reads the table afresh at each call, so it shows the state after the fix. An unknown id
    // fails the test and gives a default row, which lets the checks after it run on.
    LibraryEpisode episode(qint64 id) {
        for (const LibraryEpisode& row : episodes())
            if (row.id == id) return row;
        ADD_FAILURE() << "no episode " << id;
        return {};
    }

    // Declared before the database, so it is destroyed after it: the handle is released first and
    // the folder removed last.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    // A fixed time instead of the clock keeps the stored times the same in each run.
    QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(21, 0), Qt::UTC);
};

}  // namespace vlx::test
