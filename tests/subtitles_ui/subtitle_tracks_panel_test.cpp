/*
 * Checks what the tracks panel shows while a load runs, after it ends, and when an older load ends
 * after a newer one. The panel gets a loader that returns a future, and the test keeps the
 * matching promise by path, so it alone decides when and in which order loads finish. What the
 * panel shows is read back as the texts of its visible labels.
 */
#include "app/subtitles/ui/subtitle_tracks_panel.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

QStringList shownLines(const SubtitleTracksPanel& panel) {
    QStringList lines;
    for (const QLabel* label : panel.findChildren<QLabel*>()) {
        // The panel itself is never shown, so isVisible() would be false for every label;
        // isVisibleTo() asks whether it would appear if the panel did.
        if (label->isVisibleTo(&panel)) lines << label->text();
    }
    return lines;
}

// The loads are held open by the test, so what shows while one runs and
// after it ends (also out of order) can be looked at.
TEST(SubtitleTracksPanel, ShowsReadingThenTracksAndDropsAStaleLoad) {
    std::map<QString, std::shared_ptr<QPromise<std::optional<TrackInventory>>>> loads;
    const TrackInventoryLoader loader = [&loads](const QString& path) {
        // Kept alive in the map after the loader returns, because destroying an unfinished promise
        // cancels its future.
        auto promise = std::make_shared<QPromise<std::optional<TrackInventory>>>();
        promise->start();
        loads[path] = promise;
        return promise->future();
    };
    const auto finish = [&loads](const QString& path, std::optional<TrackInventory> inventory) {
        loads[path]->addResult(std::move(inventory));
        loads[path]->finish();
    };
    SubtitleTracksPanel panel(loader, u"/a.mkv"_s);
    EXPECT_EQ(shownLines(panel), QStringList{u"Reading tracks…"_s});

    // The path changes while the load of /a.mkv is still open, so two loads are now under way.
    panel.setPath(u"/b.mkv"_s);
    MediaTrack audio;
    audio.index = 1;
    audio.kind = u"audio"_s;
    audio.codec = u"aac"_s;
    audio.channels = 2;
    audio.language = u"eng"_s;
    MediaTrack subtitle;
    subtitle.index = 2;
    subtitle.kind = u"subtitle"_s;
    subtitle.codec = u"subrip"_s;
    subtitle.isForced = true;
    finish(u"/b.mkv"_s, TrackInventory{audio, subtitle});
    finish(u"/a.mkv"_s, TrackInventory{});  // older, finishing later: dropped
    (void)QTest::qWaitFor([&] { return shownLines(panel).size() == 2; }, 5000);
    ASSERT_EQ(shownLines(panel).size(), 2);
    // Without this the test could pass by looking before the late answer for /a.mkv had arrived.
    ASSERT_TRUE(test::flushDeferredWork()) << "the stale answer, handed back last, has been taken";
    const QStringList lines = shownLines(panel);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(u"A1 · AAC"_s)) << lines[0].toStdString();
    // Numbers count within a kind: the subtitle has track index 2 but is shown as S1.
    EXPECT_TRUE(lines[1].startsWith(u"S1 · SRT"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u"forced"_s));

    panel.setPath(u"/c.mkv"_s);
    // The tracks of the previous file disappear at once, not when the new load ends.
    EXPECT_EQ(shownLines(panel), QStringList{u"Reading tracks…"_s});
    // A load that ends without an inventory gets the "none found" line, so the panel does not stay
    // on "Reading".
    finish(u"/c.mkv"_s, std::nullopt);
    (void)QTest::qWaitFor([&] { return shownLines(panel) == QStringList{u"No audio or subtitle tracks found."_s}; }, 5000);
    ASSERT_EQ(shownLines(panel), QStringList{u"No audio or subtitle tracks found."_s});
}

}  // namespace
}  // namespace vlx
