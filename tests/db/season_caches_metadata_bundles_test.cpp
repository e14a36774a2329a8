// Season caches and metadata bundles: records through a real file, the answer
// save that keeps one row per key with its true id, expiry, the language check,
// and the episodes document.
#include "app/db/tables/season_caches_metadata_bundles.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using SeasonCachesTest = LibraryFileTest;

ProxySeasonCache answer(qint64 series, qint64 season, const QString& data, const QDateTime& at,
                        const QString& language = QStringLiteral("eng")) {
    ProxySeasonCache cache;
    cache.tvdbId = series;
    cache.season = season;
    cache.dataJson = data;
    cache.cachedAt = at;
    cache.expiresAt = at.addSecs(kSeasonAnswerSeconds);
    cache.language = language;
    return cache;
}

TEST_F(SeasonCachesTest, EveryColumnRoundTrips) {
    ProxySeasonCache cache = VLX_TEST_FILLED(ProxySeasonCache, VLX_PROXY_SEASON_CACHES_COLUMNS);
    cache.language = QStringLiteral("deu");
    ASSERT_TRUE(saveSeasonCache(db(), cache));
    EXPECT_EQ(modelText<ProxySeasonCaches>(onlyRow<ProxySeasonCaches>()), modelText<ProxySeasonCaches>(cache));
}

TEST_F(SeasonCachesTest, ASecondAnswerForTheSameKeyKeepsTheRowAndReportsItsTrueId) {
    ProxySeasonCache unrelated = answer(9, 9, QStringLiteral("[]"), sampleTime());
    ProxySeasonCache first = answer(5, 1, QStringLiteral("[1]"), sampleTime());
    ASSERT_TRUE(saveSeasonCache(db(), first));
    ASSERT_TRUE(saveSeasonCache(db(), unrelated));  // moves SQLite's last insert id elsewhere

    ProxySeasonCache second = answer(5, 1, QStringLiteral("[2]"), sampleTime(3));
    auto saved = saveSeasonCache(db(), second);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->kind, SaveOutcome::Kind::Updated);
    EXPECT_EQ(second.id, first.id);
    const ProxySeasonCache stored = onlyRow<ProxySeasonCaches>("tvdb_id = 5");
    EXPECT_EQ(stored.id, first.id);
    EXPECT_EQ(stored.dataJson, QStringLiteral("[2]"));
    EXPECT_EQ(stored.cachedAt, sampleTime(3));
    EXPECT_EQ(stored.expiresAt, sampleTime(3).addSecs(kSeasonAnswerSeconds));

    ProxySeasonCache otherLanguage = answer(5, 1, QStringLiteral("[3]"), sampleTime(), QStringLiteral("fra"));
    ASSERT_TRUE(saveSeasonCache(db(), otherLanguage));
    EXPECT_NE(otherLanguage.id, first.id);
    auto found = findSeasonCache(db(), 5, 1);
    ASSERT_TRUE(found.has_value());
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->dataJson, QStringLiteral("[2]"));
    auto missing = findSeasonCache(db(), 5, 2, QStringLiteral("fra"));
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->has_value());
}

TEST_F(SeasonCachesTest, TheLanguageDefaultsToEnglishAndIsChecked) {
    ProxySeasonCachesCompanion companion;
    companion.tvdbId = 1;
    companion.season = 1;
    companion.dataJson = QStringLiteral("[]");
    companion.cachedAt = sampleTime();
    companion.expiresAt = sampleTime(1);
    ASSERT_TRUE(
        insertRow(db(), ProxySeasonCaches::definition(), ProxySeasonCaches::cells(companion), InsertMode::Plain));
    EXPECT_EQ(onlyRow<ProxySeasonCaches>().language, QStringLiteral("eng"));

    for (const auto& [language, message] :
         {std::pair{QString(), "• language: Must at least be 1 characters long.\n"},
          std::pair{QStringLiteral("ninechars"), "• language: Must at most be 8 characters long.\n"}}) {
        ProxySeasonCache cache = answer(2, 1, QStringLiteral("[]"), sampleTime(), language);
        auto refused = saveSeasonCache(db(), cache);
        ASSERT_FALSE(refused.has_value());
        EXPECT_TRUE(refused.error().message.endsWith(QString::fromUtf8(message)))
            << refused.error().message.toStdString();
    }
    EXPECT_EQ(count("SELECT count(*) FROM proxy_season_caches"), 1);
}

TEST(SeasonCacheExpiry, AnAnswerIsUsedUpToItsLastMillisecond) {
    ProxySeasonCache cache = answer(1, 1, QStringLiteral("[]"), sampleTime());
    cache.expiresAt = sampleTime(1);
    EXPECT_TRUE(isSeasonCacheUsable(cache, sampleTime(1)));
    EXPECT_FALSE(isSeasonCacheUsable(cache, sampleTime(1).addMSecs(1)));
}

using MetadataBundlesTest = LibraryFileTest;

TEST_F(MetadataBundlesTest, RowsAreReadButTheDatabaseRefusesOneWithoutNameOrPath) {
    EXPECT_TRUE(checkWrite(MetadataBundles::definition(), ColumnCells(7), true).empty());
    EXPECT_FALSE(connection().execute("INSERT INTO metadata_bundles (scope) VALUES ('all')").has_value());
    exec(connection(), "INSERT INTO metadata_bundles (name, bundle_path, created_at) VALUES ('b', '/b', 1700000000)");
    const MetadataBundle bundle = onlyRow<MetadataBundles>();
    EXPECT_EQ(bundle.name, QStringLiteral("b"));
    EXPECT_EQ(bundle.bundlePath, QStringLiteral("/b"));
    EXPECT_EQ(bundle.createdAt, QDateTime::fromSecsSinceEpoch(1700000000));
    EXPECT_EQ(bundle.scope, std::nullopt);
}

}  // namespace
