// Times in the tables' export forms carry their offset, and a restore reads
// them with or without one (backups written before carried none).
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/library_rows_export_stream.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_export_objects.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace vlx;
using namespace vlx::test;

const QDateTime kWinterEvening = QDateTime(QDate(2026, 12, 16), QTime(21, 15), Qt::UTC);
const QDateTime kSummerMorning = QDateTime(QDate(2026, 7, 1), QTime(10, 0), Qt::UTC);

TEST(ExportTimes, AreWrittenAsLocalTimeWithTheOffset) {
    CentralEuropeanTime zone;
    struct Case {
        QDateTime time;
        std::string text;
    };
    for (const Case& c : {Case{kWinterEvening, "2026-12-16T22:15:00.000+01:00"},
                          Case{kSummerMorning, "2026-07-01T12:00:00.000+02:00"}}) {
        SCOPED_TRACE(c.text);
        LibraryEpisode episode;
        episode.addedAt = c.time.toLocalTime();
        EXPECT_EQ(writtenExportObject(appendLibraryEpisodeExportText, episode)["addedAt"], c.text);
        LibraryRoot root;
        root.lastScan = c.time.toLocalTime();
        EXPECT_EQ(libraryRootExportJson(root)["lastScan"], c.text);
    }
}

TEST(ExportTimes, AreReadWithTheirOffsetOrAsLocalTimeWithout) {
    CentralEuropeanTime zone;
    for (const char* text : {"2026-12-16T22:15:00.000+01:00", "2026-12-16T21:15:00Z", "2026-12-16T22:15:00.000",
                             "2026-12-16T16:15:00-05:00"}) {
        SCOPED_TRACE(text);
        auto episode = readThroughExportStream(
            libraryEpisodeExportStream(),
            {{"filePath", "/tv/a.mkv"}, {"fileName", "a.mkv"}, {"extension", ".mkv"}, {"addedAt", text}});
        ASSERT_TRUE(episode.has_value()) << episode.error().toStdString();
        EXPECT_EQ(episode->addedAt, kWinterEvening);
        auto root = libraryRootFromExportJson({{"path", "/tv"}, {"type", "TV"}, {"lastScan", text}});
        ASSERT_TRUE(root.has_value()) << root.error().toStdString();
        EXPECT_EQ(root->lastScan, kWinterEvening);
    }
}

}  // namespace
