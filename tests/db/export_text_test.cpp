// The big lists' entries written straight as text are the text the JSON
// library writes of the objects they parse to, byte for byte, and the
// restore reads them back as the rows they came from.
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_media_items.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_rows_export_stream.h"
#include "tests/db/db_test_support.h"
#include "tests/db/library_export_objects.h"
#include "tests/db/library_table_fixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace vlx;
using namespace vlx::test;

template <class Row>
std::string writtenText(void (*append)(std::string&, const Row&), const Row& row) {
    std::string text = "[";  // whatever the buffer held before stays
    append(text, row);
    return text;
}

// What the JSON library writes of the object `append` wrote.
template <class Row>
std::string libraryText(void (*append)(std::string&, const Row&), const Row& row) {
    return "[" + writtenExportObject(append, row).dump();
}

std::string episodeText(const LibraryEpisode& episode) {
    return libraryText(appendLibraryEpisodeExportText, episode);
}

// The row as the restore reads it back, with the id it was written with.
template <class Table>
std::string restoredText(ExportMemberStream<typename Table::Row> stream,
                         void (*append)(std::string&, const typename Table::Row&), const typename Table::Row& row) {
    auto restored = readThroughExportStream(std::move(stream), writtenExportObject(append, row));
    if (!restored) return restored.error().toStdString();
    restored->id = row.id;
    return modelText<Table>(*restored);
}

TEST(ExportText, TextsNumbersAndTimesAreWrittenAsTheJsonLibraryWritesThem) {
    CentralEuropeanTime zone;
    const QString texts[] = {
        QString(),
        QStringLiteral("/tv/Show/S01E01.mkv"),
        QStringLiteral("quote \" and backslash \\ and slash /"),
        QStringLiteral("\b\f\n\r\t") + QChar(0x01) + QChar(0x1F) + QChar(0x7F) + QChar(0) + QStringLiteral("end"),
        QStringLiteral("Café Ünïcode 日本語 \u00A0"),
        QStringLiteral("clap \U0001F3AC board"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" and ") + QChar(0xDC00),
    };
    const double reals[] = {0.0,
                            -0.0,
                            0.1,
                            23.976,
                            7.5,
                            100.0,
                            1e15,
                            1e16,
                            1e21,
                            1e-4,
                            1e-5,
                            5e-324,
                            -1.7976931348623157e308,
                            std::nan(""),
                            std::numeric_limits<double>::infinity()};
    const qint64 wholes[] = {0, -1, 1700000000, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    const QDateTime times[] = {
        QDateTime(QDate(2026, 12, 16), QTime(21, 15, 0, 7), Qt::UTC),
        QDateTime(QDate(2026, 7, 1), QTime(10, 0, 59, 999), Qt::UTC),
        QDateTime(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC),
        QDateTime(QDate(999, 1, 2), QTime(3, 4), Qt::UTC),
        QDateTime(QDate(12000, 1, 2), QTime(3, 4), Qt::UTC),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, -9000),
        QDateTime(),
    };

    std::vector<std::function<void(LibraryEpisode&)>> changes;
    for (const QString& text : texts) {
        changes.emplace_back([=](LibraryEpisode& e) {
            e.filePath = text;
            e.showName = text;
            e.tracksJson = text;
        });
    }
    for (const double real : reals) {
        changes.emplace_back([=](LibraryEpisode& e) {
            e.frameRate = real;
            e.qualityScore = -real;
        });
    }
    for (const qint64 whole : wholes) {
        changes.emplace_back([=](LibraryEpisode& e) {
            e.id = whole;
            e.fileSize = whole;
            e.seriesTmdbId = whole;
        });
    }
    for (const QDateTime& time : times) {
        changes.emplace_back([=](LibraryEpisode& e) {
            e.addedAt = time;
            e.removalDueAt = time;
        });
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        LibraryEpisode episode = VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS);
        changes[i](episode);
        EXPECT_EQ(writtenText(appendLibraryEpisodeExportText, episode), episodeText(episode));
    }
}

TEST(ExportText, EveryMemberOfTheBigListsIsWrittenFilledOrEmpty) {
    CentralEuropeanTime zone;
    EXPECT_EQ(writtenText(appendLibraryEpisodeExportText, LibraryEpisode{}), episodeText(LibraryEpisode{}));
    const auto filledEpisode = VLX_TEST_FILLED(LibraryEpisode, VLX_LIBRARY_EPISODES_COLUMNS);
    EXPECT_EQ(writtenText(appendLibraryEpisodeExportText, filledEpisode), episodeText(filledEpisode));
    EXPECT_EQ(writtenText(appendLibraryMovieExportText, LibraryMovie{}),
              libraryText(appendLibraryMovieExportText, LibraryMovie{}));
    const auto filledMovie = VLX_TEST_FILLED(LibraryMovie, VLX_LIBRARY_MOVIES_COLUMNS);
    EXPECT_EQ(writtenText(appendLibraryMovieExportText, filledMovie),
              libraryText(appendLibraryMovieExportText, filledMovie));
    EXPECT_EQ(writtenText(appendLibraryMediaItemExportText, LibraryMediaItem{}),
              libraryText(appendLibraryMediaItemExportText, LibraryMediaItem{}));
    const auto filledItem = VLX_TEST_FILLED(LibraryMediaItem, VLX_LIBRARY_MEDIA_ITEMS_COLUMNS);
    EXPECT_EQ(writtenText(appendLibraryMediaItemExportText, filledItem),
              libraryText(appendLibraryMediaItemExportText, filledItem));
    EXPECT_EQ(restoredText<LibraryMovies>(libraryMovieExportStream(), appendLibraryMovieExportText, filledMovie),
              modelText<LibraryMovies>(filledMovie));
}

}  // namespace
