/*
 * Gives tests an open library database next to a MetadataStack, with helpers that queue service
 * answers, run SQL, and store or read cached series and episodes. The database is opened before
 * each test and closed after it. The reading helpers turn a failed query into a test failure and
 * an empty value, so the test goes on.
 */
#pragma once

#include "app/db/library_database.h"
#include "app/db/tables/series_episode_caches.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/metadata_fixture.h"

#include <QDir>

namespace vlx::test {

// The metadata client against the fake service (MetadataStack) beside a real
// encrypted library database in a temporary folder.
class MetadataCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        database = openTestDatabase(dir.path());
    }
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // The next get_series answer carries this record.
    void queueSeries(const Json& record) {
        stack.service.queueReply({200, Json{{"ok", true}, {"series", record}}.dump()}, "get_series");
    }

    // An ASSERT leaves only this function, not the test that called it, so the test continues
    // after a failed statement.
    void exec(const QByteArray& sql, const SqlParams& params = {}) {
        const auto done = database->run([&](DbSession& session) { return session.execute(sql, params); });
        ASSERT_TRUE(done.has_value()) << done.error().message.toStdString();
    }

    // An empty result without a test failure means that the series is not cached.
    std::optional<CachedSeriesTableData> series(qint64 tvdbId) {
        auto found = database->run([tvdbId](DbSession& session) { return cachedSeriesById(session, tvdbId); });
        EXPECT_TRUE(found.has_value());
        return found ? *found : std::nullopt;
    }

    CachedSeriesTableData storeSeries(CachedSeriesTableData row) {
        EXPECT_TRUE(saveCachedSeries(*database, row).has_value());
        return row;
    }

    std::vector<CachedEpisode> episodes(qint64 tvdbId) {
        auto found = database->run([tvdbId](DbSession& session) { return cachedEpisodesOfSeries(session, tvdbId); });
        EXPECT_TRUE(found.has_value());
        return found ? *found : std::vector<CachedEpisode>{};
    }

    // "<season>x<episode> <name>" of every stored episode of the series.
    QStringList episodeNames(qint64 tvdbId) {
        // An episode without a name leaves the space at the end, as in "1x2 ".
        QStringList names;
        for (const CachedEpisode& row : episodes(tvdbId))
            names << QStringLiteral("%1x%2 %3").arg(row.season).arg(row.episode).arg(row.name.value_or(QString()));
        return names;
    }

    void storeEpisodes(qint64 tvdbId, const std::vector<std::tuple<int, int, const char*>>& list) {
        std::vector<CachedEpisode> rows;
        for (const auto& [season, number, name] : list) {
            CachedEpisode row;
            row.seriesTvdbId = tvdbId;
            row.season = season;
            row.episode = number;
            row.name = QString::fromUtf8(name);
            rows.push_back(row);
        }
        const auto stored =
            database->run([&](DbSession& session) { return replaceCachedEpisodes(session, tvdbId, rows); });
        ASSERT_TRUE(stored.has_value());
    }

    // Declared first and so destroyed last: the folder is removed after the stack and the database
    // pointer are gone.
    QTemporaryDir dir;
    MetadataStack stack;
    std::shared_ptr<LibraryDatabase> database;
};

}  // namespace vlx::test
