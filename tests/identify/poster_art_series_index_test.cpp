/*
 * Builds look-up maps from four hand-made series rows and checks which rows each map finds. The
 * maps hold positions in the index's row list, not row ids, so positionsOf fetches a position list
 * and idsAt turns it into ids to compare with the expected ones.
 */
#include "app/identify/metadata/poster_art_series.h"

#include <gtest/gtest.h>

namespace {

using namespace vlx;

IndexedSeriesTableData seriesRow(qint64 id, const QString& name, std::optional<qint64> tvdbId, qint64 tmdbId) {
    IndexedSeriesTableData row;
    row.id = id;
    row.name = name;
    row.tvdbId = tvdbId;
    row.tmdbId = tmdbId;
    return row;
}

std::vector<qint64> idsAt(const SeriesIndexMaps& index, const std::vector<std::size_t>* positions) {
    std::vector<qint64> ids;
    // A missing key gives an empty list here, so it shows up as a failed comparison and not as a
    // crash.
    if (positions == nullptr) return ids;
    for (std::size_t at : *positions) ids.push_back(index.rows[at].id);
    return ids;
}

template <typename Map, typename Key>
const std::vector<std::size_t>* positionsOf(const Map& map, const Key& key) {
    // The pointer leads into the map itself, so it holds as long as the map lives unchanged.
    const auto found = map.constFind(key);
    return found == map.constEnd() ? nullptr : &found.value();
}

// A show's rows are found by three map look-ups: by TheTVDB id, by TMDB id
// (each only when set and not 0) and by the trimmed lower-case name, each
// list in the order the rows were read.
TEST(ShowPosterIndexTest, FindsRowsByEachIdWhenSetAndByTheirTrimmedLowerCaseName) {
    // Rows 1 and 3 both become "the expanse" after trimming and lower-casing. The blank name of
    // row 4 trims to nothing, yet the row is still found by its TheTVDB id.
    const SeriesIndexMaps index = buildSeriesIndexMaps({
        seriesRow(1, QStringLiteral("  The Expanse "), 280619, 63639),
        seriesRow(2, QStringLiteral("Nameless Folder"), 0, 0),
        seriesRow(3, QStringLiteral("the expanse"), std::nullopt, 63639),
        seriesRow(4, QStringLiteral("   "), 280619, 0),
    });
    EXPECT_EQ(idsAt(index, positionsOf(index.byTvdbId, qint64(280619))), (std::vector<qint64>{1, 4}));
    EXPECT_EQ(idsAt(index, positionsOf(index.byTmdbId, qint64(63639))), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(positionsOf(index.byTvdbId, qint64(0)), nullptr);
    EXPECT_EQ(positionsOf(index.byTmdbId, qint64(0)), nullptr);
    EXPECT_EQ(idsAt(index, positionsOf(index.byNameKey, QStringLiteral("the expanse"))), (std::vector<qint64>{1, 3}));
    EXPECT_EQ(idsAt(index, positionsOf(index.byNameKey, QStringLiteral("nameless folder"))), (std::vector<qint64>{2}));
    EXPECT_EQ(idsAt(index, positionsOf(index.byNameKey, QString())), (std::vector<qint64>{4}));
}

}  // namespace
