// Indexed series: every column through a real file, the save that replaces a
// stored series, and the export form with its restore.
#include "app/db/tables/indexed_series.h"
#include "tests/db/library_table_fixture.h"

namespace {

using namespace vlx;
using namespace vlx::test;

using IndexedSeriesTest = LibraryFileTest;

TEST_F(IndexedSeriesTest, EveryColumnRoundTripsAndTheSameTmdbIdReplacesTheRow) {
    IndexedSeriesTableData series = VLX_TEST_FILLED(IndexedSeriesTableData, VLX_INDEXED_SERIES_COLUMNS);
    ASSERT_TRUE(saveIndexedSeries(db(), series));
    EXPECT_EQ(modelText<IndexedSeriesTable>(onlyRow<IndexedSeriesTable>()), modelText<IndexedSeriesTable>(series));

    IndexedSeriesTableData later;
    later.tmdbId = series.tmdbId;
    later.name = QStringLiteral("Renamed");
    ASSERT_TRUE(saveIndexedSeries(db(), later));
    const IndexedSeriesTableData stored = onlyRow<IndexedSeriesTable>();
    EXPECT_EQ(stored.id, later.id);
    EXPECT_NE(stored.id, series.id);
    EXPECT_EQ(stored.name, QStringLiteral("Renamed"));
    EXPECT_EQ(stored.year, QString());
}

TEST(IndexedSeriesExport, KeepsItsMemberOrderAndRestoresEveryValue) {
    IndexedSeriesTableData series = VLX_TEST_FILLED(IndexedSeriesTableData, VLX_INDEXED_SERIES_COLUMNS);
    const nlohmann::ordered_json json = indexedSeriesExportJson(series);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"tmdbId", "name", "folderPath", "year", "tvdbId", "episodeCount",
                                                      "seasonCount", "serverSource", "posterUrl", "backdropUrl"}));
    auto restored = indexedSeriesFromExportJson(nlohmann::ordered_json::parse(json.dump()));
    ASSERT_TRUE(restored.has_value());
    EXPECT_EQ(modelText<IndexedSeriesTable>(*restored), modelText<IndexedSeriesTable>(series));

    auto sparse = indexedSeriesFromExportJson(nlohmann::ordered_json{{"name", "Show"}});
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->tmdbId, 0);
    EXPECT_EQ(sparse->year, QString());
    EXPECT_EQ(sparse->episodeCount, 0);
    EXPECT_EQ(sparse->tvdbId, std::nullopt);
}

}  // namespace
