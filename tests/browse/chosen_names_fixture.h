#pragma once

// A real encrypted library with shows, films, cached series and chosen names
// written straight into their tables, for the tests of chosen names.

#include "app/db/row_writes.h"
#include "app/db/tables/identify_attempts_title_overrides.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/db/tables/track_record_audit_log.h"
#include "tests/browse/show_rows.h"
#include "tests/catalog/library_database_fixture.h"

#include <gtest/gtest.h>

namespace vlx::test {

class ChosenNamesFixture : public LibraryDatabaseFixture {
protected:
    qint64 addEpisode(const QString& path, const QString& showName, std::optional<qint64> tvdb,
                      std::optional<qint64> tmdb = std::nullopt) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral("mkv");
        row.showName = showName;
        row.seriesTvdbId = tvdb;
        row.seriesTmdbId = tmdb;
        row.matchStatus = tvdb || tmdb ? QStringLiteral("Matched") : QStringLiteral("Unknown");
        EXPECT_TRUE(database->run([&](DbSession& session) { return saveLibraryEpisode(session, row); }));
        return row.id;
    }

    qint64 addFilm(const QString& path, const QString& title, const std::optional<QString>& year,
                   std::optional<qint64> tmdb, std::optional<qint64> tvdb = std::nullopt) {
        LibraryMovie row;
        row.filePath = path;
        row.fileName = path.section(u'/', -1);
        row.extension = QStringLiteral("mkv");
        row.title = title;
        row.year = year;
        row.tmdbId = tmdb;
        row.tvdbId = tvdb;
        row.matchStatus = QStringLiteral("Matched");
        EXPECT_TRUE(database->run([&](DbSession& session) { return saveLibraryMovie(session, row); }));
        return row.id;
    }

    void addCachedSeries(qint64 tvdb, const QString& name) {
        CachedSeriesTableData series;
        series.tvdbId = tvdb;
        series.name = name;
        EXPECT_TRUE(database->run([&](DbSession& session) { return saveCachedSeries(session, series); }));
    }

    // Stores a chosen name and yields its row id.
    qint64 addChosenName(const QString& kind, std::optional<qint64> tvdb, std::optional<qint64> tmdb,
                         const QString& name, const QString& origin = QStringLiteral("typed")) {
        EXPECT_TRUE(addChosenNameRow(*database, kind, tvdb, tmdb, name, now, origin, QStringLiteral("Service name")));
        auto id =
            database->run([](DbSession& session) { return session.queryValue("SELECT max(id) FROM title_overrides"); });
        const qint64* value = id && *id ? std::get_if<qint64>(&**id) : nullptr;
        return value ? *value : 0;
    }

    void execute(const QByteArray& sql) {
        EXPECT_TRUE(database->run([&](DbSession& session) { return session.execute(sql); }));
    }

    template <class Table>
    std::vector<typename Table::Row> rowsOf(const char* table) {
        auto rows = database->run([&](DbSession& session) {
            return session.select<Table>(QByteArray("SELECT * FROM ") + table + " ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(std::vector<typename Table::Row>{});
    }
    std::vector<TitleOverrideRow> chosenRows() { return rowsOf<TitleOverrides>("title_overrides"); }
    std::vector<TrackRecordEntry> trackRecord() { return rowsOf<TrackRecordEntries>("track_record_entries"); }
    std::vector<AuditLogEntry> audit() { return rowsOf<AuditLogEntries>("audit_log_entries"); }
    const QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
};

}  // namespace vlx::test
