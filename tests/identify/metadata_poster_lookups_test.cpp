/*
 * Checks the futures that PosterArtLookups hands out on top of a shared PosterArtService, and the
 * candidate list the service builds for a series. Tests start lookups, wait with the event loop
 * running, and then read results and the picture server's counters. Where timing matters, the
 * server is told to hold its replies so that fetches are surely under way while the test looks.
 * Series tests first save rows to the database, and the caching test moves a manual clock.
 */
#include "app/db/tables/indexed_series.h"
#include "app/db/tables/series_episode_caches.h"
#include "app/identify/metadata/poster_art_lookups.h"
#include "tests/identify/metadata_poster_fixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace std::chrono_literals;
using test::pictureBytes;

// Waits up to 20 seconds with events still being processed. Tests check this before result(),
// which would otherwise block the thread without a time limit.
template <class T>
bool settles(const QFuture<T>& future) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, 20000);
}

class PosterLookups : public test::PosterArtTest {
protected:
    void SetUp() override {
        PosterArtTest::SetUp();
        // The base SetUp has to run first, as it creates the service passed here.
        lookups = std::make_unique<PosterArtLookups>(service);
    }
    void TearDown() override {
        // Replies still held after a test that stopped early are let go first, so fetches are not
        // left waiting while lookups is destroyed. The base class drops its service only after
        // that.
        server.release();
        lookups.reset();
        PosterArtTest::TearDown();
    }

    IndexedSeriesTableData series(qint64 tmdbId, const QString& name, std::optional<qint64> tvdbId,
                                  std::optional<QString> poster, std::optional<QString> serverSource = {}) {
        IndexedSeriesTableData row;
        row.tmdbId = tmdbId;
        row.name = name;
        row.folderPath = library() + u'/' + name;
        row.tvdbId = tvdbId;
        row.posterUrl = std::move(poster);
        row.serverSource = std::move(serverSource);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(saveIndexedSeries(*database, row).has_value());
        return row;
    }

    std::unique_ptr<PosterArtLookups> lookups;
};

TEST_F(PosterLookups, RequestsForOnePictureUnderWayShareOneFetch) {
    const QString address = servePicture("/p.png");
    // Keeps the first fetch open while the second request is made. Otherwise the second could be
    // answered from the finished file and the test would not show any sharing.
    server.hold();

    const auto first = lookups->posterFileFor(address);
    // Surrounding blanks must not make this a different picture, or a second fetch would start.
    const auto second = lookups->posterFileFor(QStringLiteral("  ") + address + QStringLiteral(" "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.inFlight() == 1; }, 10000));
    server.release();

    ASSERT_TRUE(settles(first));
    ASSERT_TRUE(settles(second));
    ASSERT_TRUE(first.result().has_value());
    EXPECT_EQ(first.result(), second.result());
    EXPECT_EQ(server.hits("/p.png"), 1);
}

TEST_F(PosterLookups, AFoundFileIsGivenAgainWhileItIsThereAndLookedUpAgainOnceItIsGone) {
    const QString address = servePicture("/p.png");
    const auto found = lookups->posterFileFor(address);
    ASSERT_TRUE(settles(found));
    ASSERT_TRUE(found.result().has_value());

    const auto again = lookups->posterFileFor(address);
    ASSERT_TRUE(settles(again));
    EXPECT_EQ(again.result(), found.result());
    EXPECT_EQ(server.hits("/p.png"), 1);

    // The cache let the picture go to make room.
    ASSERT_TRUE(QFile::remove(*found.result()));
    // The path given out earlier no longer leads to a file, so it has to be checked before reuse;
    // the second hit below shows the new fetch.
    const auto afterEviction = lookups->posterFileFor(address);
    ASSERT_TRUE(settles(afterEviction));
    ASSERT_TRUE(afterEviction.result().has_value());
    EXPECT_TRUE(QFileInfo::exists(*afterEviction.result()));
    EXPECT_EQ(server.hits("/p.png"), 2);
}

TEST_F(PosterLookups, AScreenGetsThePictureBackOnItsOwnThread) {
    const QString address = servePicture("/p.png");
    QObject screen;
    std::optional<QString> shown;
    QThread* shownOn = nullptr;
    // With a context object, the continuation runs on the thread that object lives on, delivered
    // through its event loop. The wait below must therefore process events, or the callback would
    // not run.
    lookups->posterFileFor(address).then(&screen, [&](const std::optional<QString>& file) {
        shown = file;
        shownOn = QThread::currentThread();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.has_value(); }, 20000));
    EXPECT_EQ(shownOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(QFileInfo::exists(*shown));
}

TEST_F(PosterLookups, AtMostFourFetchesRunAtOnce) {
    std::vector<QFuture<std::optional<QString>>> futures;
    server.hold();
    // Six different addresses, so no two requests can share a fetch.
    for (int i = 0; i < 6; ++i)
        futures.push_back(lookups->posterFileFor(servePicture("/p" + std::to_string(i) + ".png")));

    // Four requests reach the server while two wait for a slot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->fetchSlots().waiting() == 2 && server.inFlight() == 4; }, 10000));
    server.release();
    for (const auto& future : futures) {
        ASSERT_TRUE(settles(future));
        EXPECT_TRUE(future.result().has_value());
    }
    // Read after all six have finished, so a fifth simultaneous request at any moment would show
    // up here.
    EXPECT_EQ(server.peakInFlight(), 4);
}

TEST_F(PosterLookups, BytesComeFromALocalPictureOrTheWebWithoutWritingTheCache) {
    const QByteArray beside = pictureBytes("JPEG");
    const QString local = put(QStringLiteral("Film/poster.jpg"), beside);
    const QByteArray web = pictureBytes("PNG", 40);
    const QString address = servePicture("/p.png", web);

    const auto fromDisk = lookups->artBytesFor(QStringLiteral("file://") + local);
    const auto fromWeb = lookups->artBytesFor(address);
    const auto other = lookups->artBytesFor(QStringLiteral("ftp://artworks.example/p.png"));
    ASSERT_TRUE(settles(fromDisk));
    ASSERT_TRUE(settles(fromWeb));
    ASSERT_TRUE(settles(other));

    EXPECT_EQ(fromDisk.result(), beside);
    EXPECT_EQ(fromWeb.result(), web);
    EXPECT_FALSE(other.result().has_value());
    // artBytesFor passes web content straight to the caller, so unlike posterFileFor it leaves no
    // file.
    EXPECT_TRUE(test::filesIn(cacheFolder()).isEmpty());
}

TEST_F(PosterLookups, ASeriesPosterComesFromTheBestOfItsCandidates) {
    const QString fromServer = servePicture("/server.png");
    // Rows 1001 and 1002 match by TVDB id, 1003 by name once case and blanks are ignored, and 1005
    // by its TMDB id. 1004 matches nothing. 1003 has only a relative address, which is unusable,
    // and 1005 repeats the address of 1001.
    series(1001, QStringLiteral("Harbour Lights"), 81189, QStringLiteral("https://artworks.example/tmdb.jpg"));
    series(1002, QStringLiteral("Harbour Lights (2019)"), 81189, QStringLiteral("  ") + fromServer,
           QStringLiteral("plex"));
    series(1003, QStringLiteral("harbour lights "), std::nullopt, QStringLiteral("/relative/poster.jpg"));
    series(1004, QStringLiteral("Other Show"), 90000, QStringLiteral("https://artworks.example/other.jpg"));
    series(1005, QStringLiteral("By Tmdb"), std::nullopt, QStringLiteral("https://artworks.example/tmdb.jpg"));
    CachedSeriesTableData cached;
    cached.tvdbId = 81189;
    cached.name = QStringLiteral("Harbour Lights");
    cached.posterUrl = QStringLiteral("https://artworks.example/tvdb.jpg");
    ASSERT_TRUE(saveCachedSeries(*database, cached).has_value());

    // The poster with a server source comes first, stripped of its blanks, then the indexed
    // address once despite two rows, and last the one from the cached series.
    EXPECT_EQ(service->seriesPosterCandidates(QStringLiteral(" HARBOUR LIGHTS"), 81189, 1005),
              (QStringList{fromServer, QStringLiteral("https://artworks.example/tmdb.jpg"),
                           QStringLiteral("https://artworks.example/tvdb.jpg")}));
    // By name alone only 1001 contributes: "Harbour Lights (2019)" is a different name, the
    // relative address is dropped, and without a TVDB id the cached series is not used.
    EXPECT_EQ(service->seriesPosterCandidates(QStringLiteral("Harbour Lights"), std::nullopt, 0),
              (QStringList{QStringLiteral("https://artworks.example/tmdb.jpg")}));

    // The TVDB id is the third argument here but the second in seriesPosterCandidates.
    const auto file = lookups->showPosterImage(QStringLiteral("Harbour Lights"), std::nullopt, 81189);
    ASSERT_TRUE(settles(file));
    ASSERT_TRUE(file.result().has_value());
    EXPECT_EQ(QFileInfo(*file.result()).fileName(), PosterArtCache::artCacheFileName(fromServer));
}

TEST_F(PosterLookups, TheIndexedSeriesAreReadAgainOnlyOnceAMinuteHasPassed) {
    series(1001, QStringLiteral("Harbour Lights"), std::nullopt, QStringLiteral("https://artworks.example/1.jpg"));
    EXPECT_EQ(service->seriesPosterCandidates(QStringLiteral("Harbour Lights"), {}, {}).size(), 1);

    // Saved after the list was first read, so it stays unseen until that list is too old.
    series(1002, QStringLiteral("Harbour Lights"), std::nullopt, QStringLiteral("https://artworks.example/2.jpg"));
    clock.advance(59s);
    EXPECT_EQ(service->seriesPosterCandidates(QStringLiteral("Harbour Lights"), {}, {}).size(), 1);
    // Brings the age to exactly 60 seconds, at which the list already counts as expired; at 59 it
    // was still used.
    clock.advance(1s);
    EXPECT_EQ(service->seriesPosterCandidates(QStringLiteral("Harbour Lights"), {}, {}).size(), 2);
}

}  // namespace
}  // namespace vlx
