/*
 * Checks the missing-episodes page from the outside: what its labels, cards and buttons show for a
 * given report, and how a scan, a cancel or a refresh changes them. Reports come in two ways. Some
 * tests store a handmade one in `last` before the page opens, while others put rows in the library
 * and press Scan, so that the service works the report out. Scans finish on the event loop, so
 * tests wait for the scan button to be enabled again before they look at the result.
 */
#include "app/identify/ui/missing_episodes/missing_episodes_page.h"

#include "app/core/background_work_gate.h"
#include "app/db/tables/library_episodes.h"
#include "app/identify/metadata/series_metadata_cache.h"
#include "app/identify/ui/missing_episodes/missing_series_card.h"
#include "app/ui_kit/color_math.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/theme_state.h"
#include "app/ui_kit/ui_scope.h"
#include "tests/catalog_ui/screen_pieces_fixture.h"
#include "tests/identify/metadata_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

// The page over a real library database, the hosted client against its local
// stand-in, the real series cache and the missing-episode service.
class MissingEpisodesPageTest : public ScreenPiecesTest {
protected:
    void SetUp() override {
        // The base class goes first because `database()` is used right below. The cache comes
        // before the service, which seeds series through it.
        ScreenPiecesTest::SetUp();
        seriesCache = std::make_unique<SeriesMetadataCache>(*database(), *stack.proxy, stack.clock);
        service = std::make_unique<MissingEpisodeService>(MissingEpisodeService::Collaborators{
            *database(), *stack.proxy, stack.settings, [this](qint64 id) { return seriesCache->seedSeries(id); },
            stack.clock, {}});
    }

    // With `lookUpBanner`, the page reads the settings for its look-up banner.
    MissingEpisodesPageServices services(bool lookUpBanner = false) {
        return {{last, gate, *service, [this](qint64 id) { return seriesCache->seedSeries(id); }, stack.clock,
                 background.runner()},
                database(),
                [this](const QUrl& url) { opened << url; },
                [this](const QString& showName, std::optional<qint64> tvdbId) {
                    // Notes each question as the name and the id, with 0 for a series without one,
                    // such as "Harbour Lights 81189". The answer is ready at once and is whatever
                    // `posterFile` holds at that moment; empty means no poster.
                    posterQuestions << QStringLiteral("%1 %2").arg(showName).arg(tvdbId.value_or(0));
                    return QtFuture::makeReadyFuture(posterFile);
                },
                lookUpBanner ? &stack.settings : nullptr};
    }

    // Returns only after the names have loaded, because widgets found before the page is rebuilt
    // may be gone afterwards. A timeout is recorded as a failure, but the page is still returned.
    MissingEpisodesPage* openPage(bool lookUpBanner = false) {
        auto* page = new MissingEpisodesPage(services(lookUpBanner));
        show(page);
        // The names arrive once; the page is built again with them.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->seriesNamesLoaded(); }, 10000));
        return page;
    }

    void addEpisode(const QString& fileName, const QString& show, int season, int episode,
                    std::optional<qint64> seriesId) {
        LibraryEpisode row;
        row.filePath = u"/media/tv/" + fileName;
        row.fileName = fileName;
        row.extension = QStringLiteral("mkv");
        row.showName = show;
        row.season = season;
        row.episode = episode;
        // Left empty, this gives a show that cannot be compared and ends up among the failures,
        // even though the row's status says Matched.
        row.seriesTvdbId = seriesId;
        row.matchStatus = QStringLiteral("Matched");
        ASSERT_TRUE(saveLibraryEpisode(*database(), row));
    }

    // The texts of the labels the page shows, in no particular order.
    static QStringList shownTexts(QWidget* page) {
        QStringList texts;
        for (QLabel* label : page->findChildren<QLabel*>()) {
            // `isVisibleTo` asks whether the label would show if the page did, so a label inside a
            // folded part is left out, while a page that is itself hidden does not empty the list.
            if (label->isVisibleTo(page) && !label->text().isEmpty()) texts << label->text();
        }
        return texts;
    }
    // The list compares whole strings, so `text` must be the label's full text, spaces and
    // punctuation included; a part of it is not found.
    static bool shows(QWidget* page, const QString& text) { return shownTexts(page).contains(text); }
    static bool waitUntilShown(QWidget* page, const QString& text) {
        return QTest::qWaitFor([&] { return shows(page, text); }, 20000);
    }
    // Searches anew on each call. Tests call it again after a change instead of keeping a card
    // pointer across it.
    static QList<MissingSeriesCard*> cards(MissingEpisodesPage* page) {
        return page->body()->findChildren<MissingSeriesCard*>();
    }

    // Declared before the cache and the service, which are built on its parts, so it is destroyed
    // after them.
    MetadataStack stack;
    BackgroundWorkGate gate;
    LastMissingEpisodeReport last;
    std::unique_ptr<SeriesMetadataCache> seriesCache;
    std::unique_ptr<MissingEpisodeService> service;
    // Links the page wants to open are collected here instead of going to a browser.
    QList<QUrl> opened;
    std::optional<QString> posterFile;
    QStringList posterQuestions;
};

// Builds a report with one series whose first season lacks episodes 1 to `episodes`, without
// titles or air dates and with none upcoming. With 2 it lists S01E01 and S01E02, and the summary
// counts 2 missing.
MissingEpisodeReport oneSeriesReport(int episodes) {
    MissingEpisodeReport report;
    auto& missing = report.missingBySeries[QStringLiteral("Harbour Lights")];
    for (int episode = 1; episode <= episodes; ++episode)
        missing.push_back({81189, QStringLiteral("Harbour Lights"), 1, episode, std::nullopt, std::nullopt, false});
    report.summaries = {
        {QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::hasMissing, 1, episodes, {}, {}}};
    return report;
}

TEST_F(MissingEpisodesPageTest, TheCreditStandsOnlyUnderSeriesThatWereCompared) {
    MissingEpisodesPage* page = openPage();
    EXPECT_TRUE(shows(page, QStringLiteral("Missing episodes fill in automatically in the background.")));
    EXPECT_TRUE(shows(page, QStringLiteral("Press Scan to check right now.")));
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("lastScan"))->isVisibleTo(page));
    // No report has been stored yet, so there is nothing to credit.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("creditLine")), nullptr);
    delete page;

    // The only series here has no id and no match, so no TVDB data went into the report and the
    // credit must stay away.
    MissingEpisodeReport nothingCompared;
    nothingCompared.summaries = {
        {QStringLiteral("Nowhere Street"), std::nullopt, SeriesCompareStatus::noSeriesMatch, 1, 0, {}, {}}};
    MissingEpisodeReport allPresent;
    allPresent.summaries = {{QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::allPresent, 3, 0, {}, {}}};
    const struct {
        const char* name;
        MissingEpisodeReport report;
        bool credited;
    } cases[] = {{"nothing compared", nothingCompared, false},
                 {"all present", allPresent, true},
                 {"episodes missing", oneSeriesReport(1), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before the page is opened, since the new page shows the report it finds in
        // `last`. Each round deletes its page so that the next one starts from its own report.
        last.storeCheck(c.report, stack.clock.now());
        page = openPage();
        auto* credit = page->findChild<QLabel*>(QStringLiteral("creditLine"));
        ASSERT_EQ(credit != nullptr, c.credited);
        if (credit != nullptr) {
            opened.clear();
            // Emits the label's signal directly, so the test need not know where in the text the
            // link is drawn. The address must arrive at the opener unchanged.
            Q_EMIT credit->linkActivated(QStringLiteral("https://thetvdb.com"));
            EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://thetvdb.com"))});
        }
        delete page;
    }
}

// The most opaque colour the icon was drawn in.
QColor inkOf(const QLabel* icon) {
    const QImage image = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0, so a blank picture comes back transparent and fails the caller's check
    // for 255. Half-covered edge pixels lose to solid ones, and among equally opaque pixels the
    // first one found, row by row, is kept.
    QColor ink(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > ink.alpha()) ink = pixel;
        }
    }
    return ink;
}

// The warning signs of the headline and of a series that could not be checked
// stand out from the page on either theme (3:1, as for any graphic that
// carries meaning).
TEST_F(MissingEpisodesPageTest, WarningSignsReadOnBothThemes) {
    MissingEpisodeReport report;
    report.summaries = {{QStringLiteral("Nowhere Street"), std::nullopt, SeriesCompareStatus::noSeriesMatch, 1, 0, {}, {}}};
    last.storeCheck(report, stack.clock.now());
    // Declared before `themed`, so the widget and the page inside it are destroyed while the theme
    // still exists.
    ThemeState theme(stack.settings);
    QWidget themed;
    themed.resize(900, 700);
    installUiScope(&themed, &theme, nullptr);
    // Built by hand instead of with `openPage`, because the page has to be a child of the widget
    // that the theme scope was installed on.
    auto* page = new MissingEpisodesPage(services(), &themed);
    page->resize(themed.size());
    themed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&themed, 5000));
    ASSERT_TRUE(waitUntilShown(page, QStringLiteral("No series could be compared yet.")));

    for (const ThemeMode mode : {ThemeMode::Dark, ThemeMode::Light}) {
        SCOPED_TRACE(mode == ThemeMode::Dark ? "dark" : "light");
        theme.setThemeMode(mode);
        // Lets events posted by the theme change run first, since the palette and the icons are
        // read straight after.
        QCoreApplication::processEvents();
        const AppPalette palette = paletteOf(page);
        QList<const QLabel*> signs;
        auto* headline = page->body()->findChild<QLabel*>(QStringLiteral("missingHeadline"));
        ASSERT_NE(headline, nullptr);
        for (const QLabel* label : headline->parentWidget()->findChildren<QLabel*>()) {
            // Icons and texts are both labels here; a pixmap tells the icons apart.
            if (!label->pixmap().isNull() && label->isVisibleTo(page)) signs << label;
        }
        ASSERT_EQ(signs.size(), 2);  // the headline's and the failure row's
        for (const QLabel* sign : signs) {
            const QColor ink = inkOf(sign);
            // A fully opaque pixel is needed because a see-through one would blend with what lies
            // behind it, and its own colour would say little about the contrast seen.
            ASSERT_EQ(ink.alpha(), 255);
            // The sign has to reach the ratio against both the background and the surface colour
            // of the current theme.
            EXPECT_GE(vlx::contrastRatio(ink, palette.backgroundColor()), 3.0) << ink.name().toStdString();
            EXPECT_GE(vlx::contrastRatio(ink, palette.surfaceColor()), 3.0) << ink.name().toStdString();
        }
    }
}

TEST_F(MissingEpisodesPageTest, AReportMadeOfflineIsToldOnceWhateverTheSettingSaysNow) {
    MissingEpisodeReport report = oneSeriesReport(2);
    report.offline = true;
    last.storeCheck(report, stack.clock.now());
    // Switched off before the page opens, and `openPage(true)` hands over the settings, so the
    // look-up banner has something to report from the start.
    stack.settings.setBool(QStringLiteral("use_online_mode"), false);
    MissingEpisodesPage* page = openPage(true);
    const QString partLine = QStringLiteral("Online mode is off — comparisons use locally cached episode lists only. "
                                            "Enable online mode in Settings to fetch missing episode lists.");
    const QString olderLine = QStringLiteral("This report was made with online mode off — it compared locally "
                                             "cached episode lists only. Scan again to fetch missing episode lists.");
    // Counts labels, not occurrences, and ignores case because `partLine` begins with a capital.
    // `olderLine` says "online mode off" without "is", so it is not counted; that is why it is
    // checked by itself and why the count can be 0 later while it is shown.
    const auto offlineSaid = [&] {
        int times = 0;
        for (const QString& text : shownTexts(page))
            times += int(text.contains(QStringLiteral("online mode is off"), Qt::CaseInsensitive));
        return times;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards(page).size() == 1; }, 10000));
    // The banner says it; the report's own line would say it again.
    EXPECT_EQ(offlineSaid(), 1);
    EXPECT_FALSE(shows(page, partLine));
    EXPECT_FALSE(shows(page, olderLine));

    // Online again: the banner goes quiet and the report says it is older.
    page->hide();
    // Changed while the page is hidden, so showing it again has to bring the new setting into
    // view. The stored report keeps its offline mark, which is why a line about it remains.
    stack.settings.setBool(QStringLiteral("use_online_mode"), true);
    page->show();
    ASSERT_TRUE(waitUntilShown(page, olderLine));
    EXPECT_EQ(offlineSaid(), 0);
}

TEST_F(MissingEpisodesPageTest, ScanShowsProgressThenTheSeriesWithTheirMissingEpisodesAndTheFailures) {
    // Harbour Lights has the first episode of two seasons, and the scan finds three others
    // missing. Nowhere Street has no series id, so it can only end among the failures.
    addEpisode(QStringLiteral("hl.s01e01.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    addEpisode(QStringLiteral("hl.s02e01.mkv"), QStringLiteral("Harbour Lights"), 2, 1, 81189);
    addEpisode(QStringLiteral("nowhere.s01e01.mkv"), QStringLiteral("Nowhere Street"), 1, 1, std::nullopt);
    // The scan waits at the paused gate, so its progress can be seen.
    gate.setPaused(true);
    MissingEpisodesPage* page = openPage();

    page->scanButton()->click();
    // The click itself locks the button, even though the paused gate has not let the scan begin
    // its work.
    EXPECT_FALSE(page->scanButton()->isEnabled());
    EXPECT_TRUE(shows(page, QStringLiteral("Scanning library against TVDB data…")));
    // Each answer of the service takes a while, so the steps can be seen.
    stack.service.setLatency(std::chrono::milliseconds(300));
    // Opened only after the latency is set; otherwise the first answers could come back before the
    // "0 of 2 series" step is seen. Both shows count towards the 2, including the one without an
    // id.
    gate.setPaused(false);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return page->scanProgressLabel()->isVisibleTo(page) &&
                   page->scanProgressLabel()->text() == QStringLiteral("0 of 2 series");
        },
        10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scanButton()->isEnabled(); }, 20000));
    EXPECT_FALSE(page->scanProgressLabel()->isVisibleTo(page));

    EXPECT_TRUE(shows(page, QStringLiteral("Last scan: just now")));
    // Nowhere Street gets no card; it is listed behind the failures expander instead.
    ASSERT_EQ(cards(page).size(), 1);
    MissingSeriesCard* card = cards(page).front();
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("seriesTitle"))->text(), QStringLiteral("Harbour Lights"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("missingCountBadge"))->text(), QStringLiteral("3"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("seriesCounts"))->text(), QStringLiteral("3 missing"));
    // A closed card has no season list at all, rather than a hidden one.
    EXPECT_EQ(card->seasonList(), nullptr);

    auto* expander = page->findChild<QToolButton*>(QStringLiteral("failuresExpander"));
    ASSERT_NE(expander, nullptr);
    EXPECT_EQ(expander->text(), QStringLiteral("1 series could not be checked"));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("failuresList"))->isVisibleTo(page));
    expander->click();
    EXPECT_TRUE(shows(page, QStringLiteral("Nowhere Street  ·  1 local episode")));

    // Opening the card lists its seasons; folding one hides its episodes.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    // Fetched again so that the checks do not rely on the old card outliving the change.
    card = cards(page).front();
    ASSERT_NE(card->seasonList(), nullptr);
    EXPECT_TRUE(shows(page, QStringLiteral("Season 01")));
    EXPECT_TRUE(shows(page, QStringLiteral("S01E03")));
    EXPECT_TRUE(shows(page, QStringLiteral("Fog Bell")));
    // 2 season heads and 3 episodes, 26 units each at this window's scale.
    const int row = qRound(responsiveScaleOf(card).scaleByWidth(kSeasonListRowHeight));
    // The row height is rounded before it is multiplied. At a scale of 1.1, 26 units are 28.6 and
    // round to 29, so five rows take 145 pixels, whereas rounding the sum would give 143.
    EXPECT_EQ(card->seasonList()->height(), 5 * row);
    page->state().toggleSeason(QStringLiteral("Harbour Lights"), 1);
    EXPECT_FALSE(shows(page, QStringLiteral("S01E03")));
    // Folding season 1 must leave the episodes of season 2 in view.
    EXPECT_TRUE(shows(page, QStringLiteral("S02E02")));
}

TEST_F(MissingEpisodesPageTest, FailedScanShowsItsMessageWithACopyButtonAndKeepsTheReport) {
    addEpisode(QStringLiteral("hl.s01e01.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    MissingEpisodesPage* page = openPage();
    page->scanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scanButton()->isEnabled(); }, 20000));
    ASSERT_EQ(cards(page).size(), 1);
    // Taken after a good scan, so that the report and its time can be compared once the next scan
    // has failed.
    const auto before = last.snapshot();

    // The library can no longer be read.
    ASSERT_TRUE(database()->run([](DbSession& session) {
        // Renaming the table makes the scan's own query fail while the database stays open, and
        // the rename can be undone further down.
        return session.execute("ALTER TABLE library_episodes RENAME TO library_episodes_away");
    }));
    page->scanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scanButton()->isEnabled(); }, 20000));

    auto* error = page->findChild<ErrorDetailsRow*>();
    ASSERT_NE(error, nullptr);
    // The table's name can only come from the underlying database error, so this shows that the
    // details reach the page and not just a general message.
    EXPECT_TRUE(error->errorText().contains(QStringLiteral("library_episodes"))) << error->errorText().toStdString();
    EXPECT_EQ(cards(page).size(), 1);
    EXPECT_EQ(last.snapshot().report, before.report);
    EXPECT_EQ(last.snapshot().checkedAt, before.checkedAt);
    error->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), error->errorText());

    // A new scan clears the message.
    ASSERT_TRUE(database()->run([](DbSession& session) {
        return session.execute("ALTER TABLE library_episodes_away RENAME TO library_episodes");
    }));
    page->scanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scanButton()->isEnabled(); }, 20000));
    EXPECT_EQ(page->findChild<ErrorDetailsRow*>(), nullptr);
}

TEST_F(MissingEpisodesPageTest, CancelledScanEndsWithoutAReportOrAnError) {
    // Paused before the scan starts, so the scan is held and the cancel is sure to find it
    // unfinished.
    gate.setPaused(true);
    MissingEpisodesPage* page = openPage();
    page->scanButton()->click();
    ASSERT_TRUE(page->cancelButton()->isVisibleTo(page));

    page->cancelButton()->click();
    // The gate is still paused here, so the cancel has to end a scan that is waiting at it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scanButton()->isEnabled(); }, 20000));
    EXPECT_FALSE(page->cancelButton()->isVisibleTo(page));
    EXPECT_EQ(page->findChild<ErrorDetailsRow*>(), nullptr);
    // With no report stored, the page goes back to the text it shows before a first scan.
    EXPECT_TRUE(shows(page, QStringLiteral("Press Scan to check right now.")));
    EXPECT_FALSE(last.snapshot().report);
}

TEST_F(MissingEpisodesPageTest, RefreshOfOneSeriesRemovesItWhenNothingIsMissingAnyMore) {
    addEpisode(QStringLiteral("hl.s01e01.mkv"), QStringLiteral("Harbour Lights"), 1, 1, 81189);
    MissingEpisodesPage* page = openPage();
    page->scanButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->scanButton()->isEnabled(); }, 20000));
    ASSERT_EQ(cards(page).size(), 1);
    EXPECT_EQ(cards(page).front()->refreshButton(), nullptr);  // only the open card offers it

    // The rest of the series arrives in the library.
    addEpisode(QStringLiteral("hl.s01e02.mkv"), QStringLiteral("Harbour Lights"), 1, 2, 81189);
    addEpisode(QStringLiteral("hl.s01e03.mkv"), QStringLiteral("Harbour Lights"), 1, 3, 81189);
    addEpisode(QStringLiteral("hl.s02e01.mkv"), QStringLiteral("Harbour Lights"), 2, 1, 81189);
    addEpisode(QStringLiteral("hl.s02e02.mkv"), QStringLiteral("Harbour Lights"), 2, 2, 81189);
    // The library now holds S01E01 to S01E03 and S02E01 to S02E02, which the refresh will find
    // complete. The card is opened through the page's state because only an open card has the
    // refresh button.
    page->state().toggleExpanded(QStringLiteral("Harbour Lights"));
    QAbstractButton* refresh = cards(page).front()->refreshButton();
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("Refresh from TVDB"));
    refresh->click();
    // Already set when the click returns, so it is read without waiting. Waiting could miss it, as
    // the refresh may be over by then.
    EXPECT_EQ(page->state().refreshingSeries(), QStringLiteral("Harbour Lights"));

    // The series leaves the list of missing ones but stays in the report as checked, hence "1
    // series" in the text.
    ASSERT_TRUE(waitUntilShown(page, QStringLiteral("Checked 1 series — all episodes accounted for.")));
    EXPECT_TRUE(cards(page).isEmpty());
    ASSERT_TRUE(last.snapshot().report);
    EXPECT_TRUE(last.snapshot().report->missingBySeries.empty());
}

TEST_F(MissingEpisodesPageTest, UpcomingSwitchAndCopyButtonWorkOnTheShownReport) {
    MissingEpisodeReport report;
    // The last value of each entry marks it as upcoming. Only the third is, so the summary's 3 is
    // shown as 2 missing and 1 upcoming.
    report.missingBySeries[QStringLiteral("Harbour Lights")] = {
        {81189, QStringLiteral("Harbour Lights"), 1, 2, QStringLiteral("Fog Bell"), QStringLiteral("2004-09-19"), false},
        {81189, QStringLiteral("Harbour Lights"), 1, 3, std::nullopt, std::nullopt, false},
        {81189, QStringLiteral("Harbour Lights"), 3, 1, QStringLiteral("New Light"), QStringLiteral("2027-01-01"), true}};
    report.summaries = {{QStringLiteral("Harbour Lights"), 81189, SeriesCompareStatus::hasMissing, 1, 3, {}, {}}};
    report.offline = true;
    last.storeCheck(report, stack.clock.now());
    MissingEpisodesPage* page = openPage();

    // `openPage()` hands over no settings here, so there is no look-up banner and the report's own
    // line has to tell the user.
    EXPECT_TRUE(shows(page, QStringLiteral("Online mode is off — comparisons use locally cached episode lists only. "
                                           "Enable online mode in Settings to fetch missing episode lists.")));
    MissingSeriesCard* card = cards(page).front();
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("missingCountBadge"))->text(), QStringLiteral("2"));
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("seriesCounts"))->text(),
              QStringLiteral("2 missing  •  1 upcoming"));
    // Turning the switch off removes the upcoming episode from the counts, and later from the list
    // of the opened card.
    page->upcomingSwitch()->click();
    card = cards(page).front();
    EXPECT_EQ(card->findChild<QLabel*>(QStringLiteral("seriesCounts"))->text(), QStringLiteral("2 missing"));

    page->state().toggleExpanded(QStringLiteral("Harbour Lights"));
    QList<QToolButton*> copies;
    for (QToolButton* button : page->findChildren<QToolButton*>()) {
        if (button->toolTip() == QStringLiteral("Copy episode")) copies << button;
    }
    // One button for each of the two episodes still listed; a third would mean that the upcoming
    // one had stayed.
    ASSERT_EQ(copies.size(), 2);
    copies.front()->click();
    // The copied text joins the show, the episode code and the title. The first button belongs to
    // S01E02, the first entry of the report.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Harbour Lights S01E02 — Fog Bell"));
    ASSERT_NE(waitForNotice(QStringLiteral("Copied episode")), nullptr);
}

TEST_F(MissingEpisodesPageTest, LongSeasonListStopsGrowingAndThePosterReplacesTheIcon) {
    const QString file = dir.filePath(QStringLiteral("poster.png"));
    QImage picture(20, 30, QImage::Format_RGB32);
    // One flat colour makes a single pixel enough to tell the poster from the icon, whatever size
    // the picture is scaled to.
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    // Set before the page opens, because a question is answered with the value held when it is
    // asked.
    posterFile = file;
    last.storeCheck(oneSeriesReport(40), stack.clock.now());
    MissingEpisodesPage* page = openPage();
    page->state().toggleExpanded(QStringLiteral("Harbour Lights"));

    MissingSeriesCard* card = cards(page).front();
    ASSERT_NE(card->seasonList(), nullptr);
    const ResponsiveScale scale = responsiveScaleOf(card);
    // One head and forty episodes would be 41 rows; the list stops at 360 units and scrolls.
    EXPECT_EQ(card->seasonList()->height(), qRound(scale.scaleByWidth(kSeasonListMaxHeight)));
    // The widget inside keeps the full height of its rows, so what does not fit is reached by
    // scrolling instead of being squeezed.
    EXPECT_GT(card->seasonList()->widget()->sizeHint().height(), card->seasonList()->height());

    auto* poster = card->findChild<QLabel*>(QStringLiteral("seriesPoster"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return poster->pixmap().toImage().pixelColor(poster->pixmap().width() / 2, 2) == QColor(Qt::red); },
        10000));
    // Exactly one entry: opening the card did not ask for the poster a second time.
    EXPECT_EQ(posterQuestions, QStringList{QStringLiteral("Harbour Lights 81189")});
}

}  // namespace
}  // namespace vlx::test
