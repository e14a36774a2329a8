/*
 * Runs the enrichment as a whole on Pending rows and checks what is stored afterwards. enrichAll
 * wires the fixture's database and settings to the Yard's services and state and to a local
 * metadata service, starts a run and waits for its end; the tests then read their rows again. The
 * use_tvdb setting decides whether the service may be asked, and the service's request list shows
 * whether it was.
 */
#include "app/yard/enrichment/enrichment_wiring.h"
#include "app/yard/enrichment/switching_yard_enrichment.h"
#include "app/yard/switching_yard_state.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/support/stored_words.h"
#include "tests/yard/yard_enrichment_fixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using vlx::MediaItem;

// Pending items enriched by the whole run: the real analysis, the real
// duplicate checks, the Yard's own state, the local metadata service.
class YardEnrichmentEndToEndTest : public vlx::test::YardEnrichmentFixture {
protected:
    vlx::test::MetadataStack metadata;
    vlx::SwitchingYardState yard;

    void enrichAll(bool online) {
        settings.setBool(QStringLiteral("use_tvdb"), online);
        vlx::EnrichmentParts made = parts();
        made.client = metadata.proxy.get();
        vlx::attachYardServices(made);
        vlx::attachYardState(made, yard);
        vlx::SwitchingYardEnrichment enrichment(made);
        // The spy is attached before the run starts, so the finishing signal cannot be missed
        // however soon it comes.
        QSignalSpy finished(&enrichment, &vlx::SwitchingYardEnrichment::runFinished);
        enrichment.enrichQueueItems();
        // Keeps the event loop turning for up to 30 seconds, so that queued signals are delivered.
        // Both conditions are needed, because the signal may arrive before isRunning() has turned
        // false.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() >= 1 && !enrichment.isRunning(); }, 30000));
        EXPECT_EQ(finished.at(0).at(0).toString(), QString());
        EXPECT_FALSE(yard.isEnriching());
    }
};

TEST_F(YardEnrichmentEndToEndTest, EpisodesAndFilmsAreMatchedAgainstTheService) {
    const qint64 episode = add(fileItem(QStringLiteral("Harbour Lights/Season 1/Harbour.Lights.S01E02.mkv")));
    const qint64 film = add(fileItem(QStringLiteral("Northern.Signal.1979.1080p.mkv"), QStringLiteral("Movie")));

    enrichAll(true);

    const MediaItem show = row(episode);
    EXPECT_NE(show.status, QStringLiteral("Pending"));
    EXPECT_EQ(show.tvdbId, 81189);
    ASSERT_TRUE(show.newName.has_value());
    // Compares just the beginning, which leaves open what follows the episode number, such as a
    // title.
    EXPECT_TRUE(show.newName->startsWith(QStringLiteral("Harbour Lights - S01E02"))) << show.newName->toStdString();
    const MediaItem movie = row(film);
    EXPECT_NE(movie.status, QStringLiteral("Pending"));
    EXPECT_EQ(movie.tvdbId, 5001);
    // The year moves into brackets and "1080p" from the file name is dropped. The film's id is
    // stored in tvdbId, just like a show's.
    EXPECT_EQ(movie.newName, QStringLiteral("Northern Signal (1979).mkv"));
    EXPECT_FALSE(metadata.service.requests().empty());
}

TEST_F(YardEnrichmentEndToEndTest, OfflineTheFileNamesAloneGiveTheProposalsAndNothingIsAsked) {
    const qint64 episode = add(fileItem(QStringLiteral("Harbour Lights/Season 1/Harbour.Lights.S01E02.mkv")));
    const qint64 gone = add([this] {
        MediaItem item = fileItem(QStringLiteral("Harbour.Lights.S01E03.mkv"));
        // Points the item to a path where nothing was written, while the file made by fileItem
        // stays under media/. The missing file must turn this row into an Error without keeping
        // the other one from being finished.
        item.originalPath = dir.filePath(QStringLiteral("elsewhere/Harbour.Lights.S01E03.mkv"));
        return item;
    }());

    enrichAll(false);

    const MediaItem show = row(episode);
    EXPECT_NE(show.status, QStringLiteral("Pending"));
    EXPECT_FALSE(show.tvdbId.has_value());
    ASSERT_TRUE(show.newName.has_value());
    EXPECT_TRUE(show.newName->startsWith(QStringLiteral("Harbour Lights - S01E02"))) << show.newName->toStdString();
    EXPECT_EQ(row(gone).status, QStringLiteral("Error"));
    // The client is attached here too, so an empty request list shows that the setting kept the
    // run offline.
    EXPECT_TRUE(metadata.service.requests().empty());
}

}  // namespace
