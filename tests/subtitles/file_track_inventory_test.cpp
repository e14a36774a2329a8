/*
 * Checks where a file's track list comes from by asking for the same clip twice, before and after
 * a library row for it exists. The first answer has to come from ffprobe, the second from the
 * tracks saved with the row, so the order of the steps matters.
 */
#include "app/subtitles/files/file_track_inventory.h"

#include "app/catalog/scan/media_probe.h"
#include "app/core/process_runner.h"
#include "app/db/tables/library_movies.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The stored inventory wins over the file; a file the library does not know
// is probed on the spot; a file that is no media gives nothing.
TEST(FileTrackInventory, StoredFirstThenProbedNow) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(u"appdata"_s));
    auto database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    const QString clip = dir.filePath(u"Film.mkv"_s);
    ASSERT_TRUE(test::makeClipWithSubtitles(clip, {u"Hello"_s}));

    const ProcessRunner runner;
    FfprobeMediaProbe probe(runner, u"/usr/bin/ffprobe"_s);
    const auto probed = loadFileTrackInventory(*database, probe, clip);
    ASSERT_TRUE(probed.has_value());
    ASSERT_EQ(probed->size(), 1u);
    EXPECT_EQ(probed->front().kind, u"subtitle"_s);
    EXPECT_EQ(probed->front().codec, u"subrip"_s);

    // The stored track is unlike anything in the clip, an audio track at index 4 instead of a
    // subtitle. Equality therefore proves that the row was used and the clip not probed again.
    MediaTrack stored;
    stored.index = 4;
    stored.kind = u"audio"_s;
    stored.codec = u"eac3"_s;
    LibraryMovie movie;
    movie.filePath = clip;
    movie.fileName = u"Film.mkv"_s;
    movie.extension = u".mkv"_s;
    movie.tracksJson = encodeTrackInventory({stored});
    ASSERT_TRUE(saveLibraryMovie(*database, movie).has_value());
    EXPECT_EQ(loadFileTrackInventory(*database, probe, clip), (TrackInventory{stored}));

    const QString text = test::writeFile(dir.path(), u"notes.mkv"_s, "not media");
    // A failed probe gives nullopt, which callers can tell from an empty list.
    EXPECT_EQ(loadFileTrackInventory(*database, probe, text), std::nullopt);
    (void)closeLibraryDatabase(database);
}

}  // namespace
}  // namespace vlx
