/*
 * Builds a TV Shows page on real services and gives tests the means to store episodes and read the
 * counts the page shows. SetUp makes the identification run, the scan exclusions and the removal;
 * open then hands them to a new page, so anything a test wants to replace must be replaced before
 * open. The helpers that look inside the page need it to exist. TearDown takes it all apart in the
 * reverse direction, page first.
 */
#pragma once

#include "app/browse/ui/tvshows/tv_shows_page.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/db/tables/library_episodes.h"
#include "app/identify/library_identify.h"
#include "tests/catalog_ui/app_lock_answer.h"
#include "tests/catalog_ui/recording_file_manager.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <memory>

namespace vlx::test {

// The TV Shows page over the real scanner, database and identification run,
// shown offscreen; the episodes are rows of the real library table.
class TvShowsPageFixture : public RootsScreenTest {
protected:
    void SetUp() override {
        RootsScreenTest::SetUp();
        identify = std::make_unique<LibraryIdentify>(LibraryIdentifyServices{*settings, gate, *database, {}, nullptr},
                                                     LibraryIdentifyPhases{});
        exclusions = std::make_unique<ScanExclusions>(*settings, clock);
        removal = std::make_shared<LibraryRemoval>(database, *exclusions, clock);
    }
    void TearDown() override {
        // The page was given references to the services below, so it goes before them; removal in
        // turn was built on exclusions. If a test opened no page, deleting the null pointer does
        // nothing.
        delete page;
        identify.reset();
        removal.reset();
        exclusions.reset();
        RootsScreenTest::TearDown();
    }

    TvShowsPage* open(TvShowsPageParts parts = {}) {
        page = new TvShowsPage(
            TvShowsPageServices{{database, scanner->scanner(), *identify, *settings, background.runner(), nullptr, &gate},
                                nullptr, fileManager, [this](const QUrl& url) { openedUrls << url; }, removal,
                                appLockAnswering()},
            std::move(parts));
        show(page);
        return page;
    }
    // An episode file under "<library>/<show>/Season <season>/", stored as a
    // row of the library.
    LibraryEpisode addEpisode(const QString& show, int season, int number,
                              const QString& status = QStringLiteral("Unknown")) {
        LibraryEpisode episode;
        episode.showName = show;
        episode.season = season;
        episode.episode = number;
        // Numbers are padded to two digits here but not in the folder: season 1, episode 2 gives
        // "Season 1/Harbour Lights S01E02.mkv".
        episode.fileName = QStringLiteral("%1 S%2E%3.mkv")
                               .arg(show)
                               .arg(season, 2, 10, QLatin1Char('0'))
                               .arg(number, 2, 10, QLatin1Char('0'));
        episode.extension = QStringLiteral("mkv");
        episode.filePath = put(QStringLiteral("%1/Season %2/%3").arg(show).arg(season).arg(episode.fileName));
        episode.matchStatus = status;
        // The save also fills in the row's id, which tests use to delete or compare the returned
        // episode.
        EXPECT_TRUE(saveLibraryEpisode(*database, episode));
        return episode;
    }
    // Empty if the label is not found, so a wait on it times out.
    QString counts() const {
        auto* label = page->findChild<QLabel*>(QStringLiteral("tv-counts"));
        return label ? label->text() : QString();
    }
    bool waitForCounts(const QString& text) const {
        // Waiting keeps the event loop turning, which lets background results reach the page.
        return QTest::qWaitFor([&] { return counts() == text; }, 10000);
    }

    static QAbstractButton* buttonNamed(QWidget* parent, const QString& text) {
        for (QAbstractButton* button : parent->findChildren<QAbstractButton*>()) {
            if (button->text() == text) return button;
        }
        return nullptr;
    }

    std::unique_ptr<LibraryIdentify> identify;
    std::unique_ptr<ScanExclusions> exclusions;
    std::shared_ptr<LibraryRemoval> removal;
    std::shared_ptr<RecordingFileManager> fileManager = std::make_shared<RecordingFileManager>();
    QList<QUrl> openedUrls;
    TvShowsPage* page = nullptr;
};

}  // namespace vlx::test
