// The dashboard's breakdown of the library by stored media facts, on a real
// encrypted library: NULL and empty values keep apart, each table counts only
// its own rows, and bytes and scores combine episodes and films.
#include "app/catalog/media/media_statistics.h"
#include "app/db/library_database.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/catalog/qt_printing.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Builds an expected table; the keys are plain ASCII.
template <class Value>
QMap<QString, Value> table(std::initializer_list<std::pair<const char*, Value>> entries) {
    QMap<QString, Value> result;
    // Callers name Value explicitly, since it cannot be deduced from nested braces. The order of
    // the entries does not matter, as the map sorts its keys, but a key listed twice keeps only
    // its last value.
    for (const auto& [key, value] : entries) result.insert(QString::fromLatin1(key), value);
    return result;
}

class MediaStatisticsTest : public test::LibraryDatabaseFixture {
protected:
    // Waits for a query and unwraps its result. The error is read only when the expectation fails,
    // because the streamed message is evaluated only then. A failed query yields an empty T, so
    // the comparison in the test usually fails as well.
    template <class T>
    T valueOf(QFuture<DbResult<T>> future) {
        future.waitForFinished();
        const auto result = future.result();
        EXPECT_TRUE(result.has_value()) << result.error().message.toStdString();
        return result.value_or(T());
    }

    // Three episodes and two films without a resolution among the rest.
    void fillLibrary() {
        // Row 3 has an empty video codec and row 4 a NULL one, which must end in different groups.
        // Row 3's integrity status is the stored word "Unknown", not NULL. Row 2 is marked missing
        // and is still expected in every count, sum and average.
        exec(
            "INSERT INTO library_episodes (file_path, file_name, extension, resolution, video_codec, audio_codec, "
            "integrity_status, file_size, quality_score, is_missing) VALUES "
            "('/tv/1.mkv', '1.mkv', 'mkv', '1080p', 'h264', 'aac', 'OK', 100, 80.0, 0),"
            "('/tv/2.mkv', '2.mkv', 'mkv', '1080p', 'hevc', 'aac', 'Corrupt', 50, 60.0, 1),"
            "('/tv/3.mkv', '3.mkv', 'mkv', NULL, '', NULL, 'Unknown', NULL, NULL, 0),"
            "('/tv/4.mkv', '4.mkv', 'mkv', NULL, NULL, 'ac3', 'OK', 7, 40.0, 0),"
            "('/tv/5.mkv', '5.mkv', 'mkv', NULL, 'h264', 'aac', 'OK', 3, NULL, 0)");
        // The only 4K film has a size but no score, so it shows up in the byte totals and not in
        // the averages.
        exec(
            "INSERT INTO library_movies (file_path, file_name, extension, resolution, video_codec, audio_codec, "
            "integrity_status, file_size, quality_score, is_missing) VALUES "
            "('/m/a.mkv', 'a.mkv', 'mkv', '1080p', 'hevc', 'eac3', 'OK', 1000, 100.0, 0),"
            "('/m/b.mkv', 'b.mkv', 'mkv', '4K', 'av1', 'truehd', 'OK', 4000, NULL, 0),"
            "('/m/c.mkv', 'c.mkv', 'mkv', NULL, NULL, 'aac', 'Corrupt', 20, 10.0, 1),"
            "('/m/d.mkv', 'd.mkv', 'mkv', NULL, 'hevc', 'aac', 'OK', NULL, NULL, 0)");
    }
};

// NULL is reported under the key "Unknown", while an empty string keeps its own empty key. For the
// episodes' video codecs that gives h264 from rows 1 and 5, hevc from row 2, the empty key from
// row 3 and "Unknown" from row 4.
TEST_F(MediaStatisticsTest, CountsKeepNullAndEmptyApartAndReadOnlyTheirTable) {
    fillLibrary();
    const auto episodes = LibraryTable::Episodes;
    const auto films = LibraryTable::Films;
    EXPECT_EQ(valueOf(countByResolution(*database, episodes)), table<qint64>({{"1080p", 2}, {"Unknown", 3}}));
    EXPECT_EQ(valueOf(countByResolution(*database, films)), table<qint64>({{"1080p", 1}, {"4K", 1}, {"Unknown", 2}}));
    EXPECT_EQ(valueOf(countByVideoCodec(*database, episodes)),
              table<qint64>({{"h264", 2}, {"hevc", 1}, {"", 1}, {"Unknown", 1}}));
    EXPECT_EQ(valueOf(countByVideoCodec(*database, films)), table<qint64>({{"hevc", 2}, {"av1", 1}, {"Unknown", 1}}));
    EXPECT_EQ(valueOf(countByAudioCodec(*database, episodes)), table<qint64>({{"aac", 3}, {"ac3", 1}, {"Unknown", 1}}));
    EXPECT_EQ(valueOf(countByAudioCodec(*database, films)), table<qint64>({{"aac", 2}, {"eac3", 1}, {"truehd", 1}}));
    EXPECT_EQ(valueOf(countByIntegrityStatus(*database, episodes)),
              table<qint64>({{"OK", 3}, {"Corrupt", 1}, {"Unknown", 1}}));
    EXPECT_EQ(valueOf(countByIntegrityStatus(*database, films)), table<qint64>({{"OK", 3}, {"Corrupt", 1}}));
}

// The 1080p bytes are 100 + 50 from the episodes and 1000 from the film, 1150 in all; "Unknown" is
// 7 + 3 + 20, with two rows that store no size.
TEST_F(MediaStatisticsTest, BytesAndScoresCombineEpisodesAndFilms) {
    fillLibrary();
    // A size that is not stored adds nothing; a group of only such rows is 0.
    EXPECT_EQ(valueOf(bytesByResolution(*database)), table<qint64>({{"1080p", 1150}, {"4K", 4000}, {"Unknown", 30}}));
    // Rows without a score are left out: "4K" has none, "Unknown" is (40 + 10) / 2.
    const MediaAverages averages = valueOf(averageScoreByResolution(*database));
    // The average is taken over rows, not over the two tables' averages: (80 + 60 + 100) / 3 is
    // 80, whereas averaging 70 for episodes with 100 for films would give 85. Both expected values
    // are exact in binary, so the maps can be compared with plain equality.
    EXPECT_EQ(averages, table<double>({{"1080p", 80.0}, {"Unknown", 25.0}}));
}

TEST_F(MediaStatisticsTest, EmptyLibraryGivesEmptyTables) {
    EXPECT_TRUE(valueOf(countByResolution(*database, LibraryTable::Episodes)).isEmpty());
    EXPECT_TRUE(valueOf(bytesByResolution(*database)).isEmpty());
    // With one film that has a resolution but no score, the library is no longer empty, yet the
    // averages must still have no entry.
    exec(
        "INSERT INTO library_movies (file_path, file_name, extension, resolution) VALUES ('/m/a.mkv', 'a.mkv', "
        "'mkv', '1080p')");
    EXPECT_TRUE(valueOf(averageScoreByResolution(*database)).isEmpty());
}

// These futures are not passed to valueOf, which would record the expected error as a test
// failure.
TEST_F(MediaStatisticsTest, AFailingQueryReachesTheCaller) {
    exec("DROP TABLE library_movies");
    auto future = countByVideoCodec(*database, LibraryTable::Films);
    future.waitForFinished();
    EXPECT_FALSE(future.result().has_value());
    // This query needs both tables, so losing the films must fail it as a whole instead of giving
    // the episodes' bytes alone.
    auto bytes = bytesByResolution(*database);
    bytes.waitForFinished();
    EXPECT_FALSE(bytes.result().has_value());
}

TEST(MediaStatisticsOrder, EntriesSortLargestValueFirst) {
    using Entry = std::pair<const char*, qint64>;
    // The values are all different because std::sort keeps no order among equal ones, so a tie
    // would make the expected list uncertain.
    std::vector<Entry> entries{{"720p", 2}, {"1080p", 9}, {"sd", 0}, {"4K", 5}};
    std::sort(entries.begin(), entries.end(), compareEntriesByValueDescending<Entry>);
    // Only the numbers are compared: the keys are char pointers, and comparing whole entries would
    // compare addresses, not text.
    std::vector<qint64> values;
    for (const auto& entry : entries) values.push_back(entry.second);
    EXPECT_EQ(values, (std::vector<qint64>{9, 5, 2, 0}));
}

}  // namespace
}  // namespace vlx
