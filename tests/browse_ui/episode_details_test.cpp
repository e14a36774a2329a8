// The episode details panel opened from the show page over a real library:
// the texts that need no cache at once, the cached episode's facts once
// read (for an episode without its own series id too), and back.
#include "tests/browse_ui/show_page_fixture.h"

#include "app/browse/ui/file_action_bar.h"
#include "app/browse/ui/tvshows/episode_details.h"
#include "app/db/tables/series_episode_caches.h"

#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>

namespace vlx::test {
namespace {

using namespace Qt::StringLiterals;

// Opens the details panel over stored episodes and checks its texts before and after the cached
// episode is read. Episodes are saved, handed over with deliverEpisodes and shown with openShow,
// in that order, before a row click or the page state opens one of them. The cache read answers
// later through cachedEpisodeRead, so a spy on that signal is set up before the episode opens. A
// later save reaches the open panel only with another deliverEpisodes.
class EpisodeDetailsPanelTest : public ShowPageStateTest {
protected:
    static bool hasFact(const std::vector<FilmFact>& facts, const QString& label) {
        return std::any_of(facts.begin(), facts.end(), [&](const FilmFact& fact) { return fact.label == label; });
    }
};

TEST_F(EpisodeDetailsPanelTest, TheCachedEpisodeFillsInOnceReadEvenWithoutTheEpisodesOwnSeriesId) {
    LibraryEpisode pilot = putEpisode(u"Lost"_s, 1, 1);
    // The pilot carries the only series id in this library. Episode 2 has none, so its cached
    // entry under 81189 can be reached only through another episode of the show.
    pilot.seriesTvdbId = 81189;
    save(pilot);
    LibraryEpisode second = putEpisode(u"Lost"_s, 1, 2);  // no series id of its own
    CachedEpisode cached;
    cached.seriesTvdbId = 81189;
    cached.season = 1;
    cached.episode = 2;
    cached.name = u"Pilot, Part 2"_s;
    // The spaces at both ends are there to be trimmed; the description checked below has none.
    cached.overview = u"  The survivors try the transceiver.  "_s;
    cached.firstAired = u"2004-09-29"_s;
    cached.runtime = 42;
    ASSERT_TRUE(database()
                    ->run([&](DbSession& session) { return replaceCachedEpisodes(session, 81189, {cached}); })
                    .has_value());
    deliverEpisodes();
    openShow(u"Lost"_s);

    QSignalSpy read(parts.details, &EpisodeDetailsPanel::cachedEpisodeRead);
    clickRow(1);
    ASSERT_EQ(state.currentView(), TvPageView::details);
    // Rows count from 0, so row 1 is the second episode.
    EXPECT_EQ(parts.details->episodeId(), second.id);
    EXPECT_EQ(parts.details->backButton()->toolTip(), u"Back to Lost"_s);
    EXPECT_EQ(parts.details->titleText(), u"Lost"_s);
    EXPECT_FALSE(hasFact(parts.details->facts(), u"First aired"_s)) << "not before the cache was read";
    EXPECT_NE(parts.details->findChild<FileActionBar*>(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return !read.isEmpty(); }, 10000));
    // The spy keeps one argument list per emission: this is the first argument of the first one.
    EXPECT_TRUE(read[0][0].toBool());
    // Season 1 and episode 2 are padded to two digits, and the name comes from the cache.
    EXPECT_EQ(parts.details->subtitleText(), u"S01E02 · Pilot, Part 2"_s);
    EXPECT_EQ(parts.details->description(), u"The survivors try the transceiver."_s);
    const std::vector<FilmFact> facts = parts.details->facts();
    EXPECT_NE(std::find(facts.begin(), facts.end(), FilmFact{u"First aired"_s, u"2004-09-29"_s}), facts.end());
    EXPECT_NE(std::find(facts.begin(), facts.end(), FilmFact{u"Runtime"_s, u"42 min"_s}), facts.end());

    QTest::mouseClick(parts.details->backButton(), Qt::LeftButton);
    EXPECT_EQ(state.currentView(), TvPageView::showPage);
}

// No episode of the show has a series id here, so there is no key to look up a cached episode by,
// and the panel has to make do with the stored row.
TEST_F(EpisodeDetailsPanelTest, WithoutASeriesIdNothingIsLookedUpAndTheStoredFactsStand) {
    LibraryEpisode lone = putEpisode(u"Lost"_s, 1, 1, u"Pilot"_s);
    lone.isMissing = true;
    save(lone);
    deliverEpisodes();
    openShow(u"Lost"_s);
    QSignalSpy read(parts.details, &EpisodeDetailsPanel::cachedEpisodeRead);
    state.openEpisode(lone.id);
    EXPECT_EQ(parts.details->subtitleText(), u"S01E01 · Pilot"_s);
    // The file's state is expected as the last fact, after whatever else the row provides.
    EXPECT_EQ(parts.details->facts().back(),
              (FilmFact{u"File"_s, u"Missing — VLX could not find it where it was indexed"_s}));
    EXPECT_EQ(parts.details->description(), std::nullopt);
    EXPECT_TRUE(read.isEmpty());
}

// Background work (an audio check, a sync pass) rewrites the row while the
// details are open: the bar stays unless what it offers changed.
TEST_F(EpisodeDetailsPanelTest, TheActionBarStaysWhileTheRowChangesBehindTheSameActions) {
    LibraryEpisode pilot = putEpisode(u"Lost"_s, 1, 1, u"Pilot"_s);
    deliverEpisodes();
    openShow(u"Lost"_s);
    state.openEpisode(pilot.id);
    // A QPointer turns null when its object is destroyed, which lets the checks below tell a kept
    // bar from a replaced one.
    const QPointer<FileActionBar> bar = parts.details->findChild<FileActionBar*>();
    ASSERT_TRUE(bar);
    // The score is no part of what the bar offers, so saving it must leave the very same bar
    // object in place.
    pilot.qualityScore = 71;
    save(pilot);
    deliverEpisodes();
    EXPECT_EQ(parts.details->findChild<FileActionBar*>(), bar.data());
    pilot.hasSubtitle = true;
    // Cuts the four characters of an extension such as ".mkv", so "x.mkv" becomes "x.en.srt" in
    // the same folder.
    pilot.subtitlePath = pilot.filePath.chopped(4) + u".en.srt"_s;
    save(pilot);
    deliverEpisodes();
    // Holds only if the old bar has really been deleted by now; hiding it would leave the pointer
    // set.
    EXPECT_FALSE(bar) << "a subtitle beside the file changes the subtitles menu";
    EXPECT_NE(parts.details->findChild<FileActionBar*>(), nullptr);
}

// The details' Rename sends that one file, to hear whether it came in.
TEST_F(EpisodeDetailsPanelTest, RenameSendsTheOneFileUnderItsShownName) {
    const LibraryEpisode pilot = putEpisode(u"Lost"_s, 1, 1, u"Pilot"_s);
    QStringList sent;
    // Each call adds two entries, the path and the name, so the two entries expected at the end
    // also prove that there was one call.
    sendOneFileToYard = [&](QWidget*, const QString& path, const QString& shownName) { sent << path << shownName; };
    deliverEpisodes();
    openShow(u"Lost"_s);
    state.openEpisode(pilot.id);
    const FileActionBar* bar = parts.details->findChild<FileActionBar*>();
    ASSERT_NE(bar, nullptr);
    QAbstractButton* rename = bar->buttonFor(FileAction::rename);
    ASSERT_NE(rename, nullptr);
    // click() does nothing on a disabled button, so a disabled Rename is caught here and not as an
    // empty list later.
    ASSERT_TRUE(rename->isEnabled());
    rename->click();
    EXPECT_EQ(sent, (QStringList{pilot.filePath, u"Pilot"_s}));
}

}  // namespace
}  // namespace vlx::test
