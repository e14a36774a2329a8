// The Switching Yard's Match tab offscreen against the fake metadata service:
// its starting show, the season and episode loads (a slow answer for a season
// no longer chosen dropped), the search when nothing matched, and the
// content-analysis card.
#include "app/identify/metadata/manual_search.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/notices.h"
#include "app/yard/details/item_details_rules.h"
#include "app/yard/details/match_tab_candidates.h"
#include "app/yard/ui/details/item_match_tab.h"
#include "tests/identify/metadata_fixture.h"
#include "tests/naming_ui/rename_ui_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace vlx::test {
namespace {

// The arguments of one `applyEpisode` call, kept so that tests can check both how many calls came
// and what they carried.
struct AppliedEpisode {
    Json candidate;
    int season = 0;
    int episode = 0;
    bool offerRelated = false;
};

class MatchTabTest : public RenameUiTest {
protected:
    // Has to stand before `search`: members are initialised in the order of declaration, and the
    // search is built on this stack's proxy and settings.
    MetadataStack stack;
    std::shared_ptr<ManualSearch> search = std::make_shared<ManualSearch>(*stack.proxy, stack.settings);
    // Shared with the tab, which writes the chosen season and episode into it as text. A test may
    // also change it while the tab is open to steer the next load.
    ItemDetailsSession session;
    std::vector<AppliedEpisode> applied;
    // The names of the other callbacks in the order they came, so that order can be checked as
    // well.
    QStringList calls;
    // Null until `open` has run; the look-up helpers below need it set.
    ItemMatchTab* tab = nullptr;

    void SetUp() override {
        RenameUiTest::SetUp();
        stack.settings.setBool(QStringLiteral("use_tvdb"), true);
    }

    // Without an id in `tvdb` the item has no known show. Empty `candidates` leave the item's
    // field unset rather than holding an empty text.
    static MediaItem tvItem(const QString& file, std::optional<qint64> tvdb, const QString& candidates) {
        MediaItem item;
        item.id = 7;
        item.fileName = file;
        item.originalPath = QStringLiteral("/media/") + file;
        item.type = YardItemType::Tv;
        item.status = YardStatus::Review;
        item.tvdbId = tvdb;
        if (!candidates.isEmpty()) item.candidatesJson = candidates;
        return item;
    }

    // Builds the tab on the real look-ups, which go through the stack's proxy to the fake service,
    // while the callbacks merely record. Replies meant for a request made early have to be queued
    // before this call.
    void open(const MediaItem& item, bool online = true, std::optional<ContentAnalysisResult> analysis = {}) {
        MatchTabInputs inputs;
        inputs.onlineMode = online;
        inputs.tvdbLookups = true;
        inputs.contentAnalysis = std::move(analysis);
        inputs.lookups = metadataMatchLookups(*stack.proxy, search, stack.clock);
        MatchTabCalls made;
        made.chooseCandidate = [this](const Json&) { calls << QStringLiteral("candidate"); };
        made.chooseType = [this](vlx::YardItemType type) { calls << wordText(type); };
        made.applyEpisode = [this](const Json& candidate, int season, int episode, bool offerRelated) {
            applied.push_back({candidate, season, episode, offerRelated});
        };
        made.acceptContentAnalysis = [this] { calls << QStringLiteral("accept"); };
        made.closeContentAnalysis = [this] { calls << QStringLiteral("close"); };
        tab = new ItemMatchTab(item, session, std::move(inputs), std::move(made));
        show(tab);
    }

    // Searches the present tab afresh on every call and gives null when there is no such widget,
    // so tests use it for absence too. Look up again after a step that may rebuild part of the tab
    // instead of keeping an old pointer.
    template <typename T>
    T* find(const QString& name) const {
        return tab->findChild<T*>(name);
    }
    QString currentShowText() const {
        auto* label = find<ElidedLabel>(QStringLiteral("find-episode-current-show"));
        // Reads the full text, not the shortened one on the screen, so the result does not depend
        // on the window's width.
        return label ? label->fullText() : QString();
    }
    // The list being there is not enough: the loading sign must be gone as well, or a test could
    // read the list before its rows have come.
    bool waitForEpisodes() {
        return QTest::qWaitFor(
            [&] {
                return find<QWidget>(QStringLiteral("find-episode-list")) &&
                       !find<QWidget>(QStringLiteral("find-episode-loading"));
            },
            5000);
    }
    // The Apply buttons of the episode list as shown, once the list has
    // settled (rows come in on the next turn of the event loop).
    QStringList episodeButtons() const {
        QCoreApplication::processEvents();
        QStringList names;
        auto* list = find<QWidget>(QStringLiteral("find-episode-list"));
        if (!list) return names;
        for (auto* button : list->findChildren<QPushButton*>()) {
            // Rows that the filter hides may still exist as children, so visibility within the tab
            // decides, independent of whether the window itself is showing.
            if (button->isVisibleTo(tab)) names << button->objectName();
        }
        return names;
    }
};

// The item brings the name "Example Show" from its candidate. Loading the seasons replaces it with
// the service's own name, "Harbour Lights", and that is the name the applied candidate carries.
TEST_F(MatchTabTest, AShowWithATheTvdbIdLoadsItsSeasonsAndAppliesAListedEpisode) {
    open(tvItem(QStringLiteral("Example.Show.S01E02.mkv"), 81189,
                QStringLiteral(R"([{"id": 81189, "name": "Example Show"}])")));
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("find-episode-show-name"))->text(), QStringLiteral("Example Show"));
    EXPECT_EQ(currentShowText(), QStringLiteral("Current show: Example Show"));

    auto* load = find<QPushButton>(QStringLiteral("find-episode-load-seasons"));
    ASSERT_TRUE(load && load->isEnabled());
    load->click();
    ASSERT_TRUE(waitForEpisodes());
    EXPECT_EQ(currentShowText(), QStringLiteral("Current show: Harbour Lights"));
    auto* seasons = find<QComboBox>(QStringLiteral("find-episode-season-choice"));
    ASSERT_TRUE(seasons);
    EXPECT_EQ(seasons->count(), 2);
    EXPECT_EQ(episodeButtons(),
              (QStringList{QStringLiteral("find-episode-apply-s1e1"), QStringLiteral("find-episode-apply-s1e2"),
                           QStringLiteral("find-episode-apply-s1e3")}));

    // Capitals are typed on purpose: the filter has to ignore case to keep one of the three
    // episodes.
    QTest::keyClicks(find<QLineEdit>(QStringLiteral("find-episode-filter")), QStringLiteral("FOG"));
    EXPECT_EQ(episodeButtons(), QStringList{QStringLiteral("find-episode-apply-s1e2")});
    EXPECT_EQ(find<QLabel>(QStringLiteral("find-episode-count"))->text(), QStringLiteral("Episodes: 1 matching"));
    find<QPushButton>(QStringLiteral("find-episode-apply-s1e2"))->click();
    ASSERT_EQ(applied.size(), 1u);
    // The whole object is compared, so an additional key in the candidate would fail here too.
    EXPECT_EQ(applied[0].candidate, (Json{{"id", 81189}, {"name", "Harbour Lights"}, {"_tvdbOnly", true}}));
    EXPECT_EQ(applied[0].season, 1);
    EXPECT_EQ(applied[0].episode, 2);
    // An episode applied from the list offers related files; typed numbers, in a later test, do
    // not.
    EXPECT_TRUE(applied[0].offerRelated);
    EXPECT_EQ(session.season, QStringLiteral("1"));
    EXPECT_EQ(session.episode, QStringLiteral("2"));
}

TEST_F(MatchTabTest, TheMatchLogicOpensAsSelectableMonospaceText) {
    MediaItem item = tvItem(QStringLiteral("Example.Show.S01E02.mkv"), std::nullopt, {});
    item.matchDebugLog = QStringLiteral("Parsed: Example Show S01E02\nNo API match. Applying Fallback.");
    open(item);
    // The text exists before the expander is opened and is merely hidden, so the same pointer
    // serves both checks.
    auto* log = find<MatchLogicText>(QStringLiteral("match-log"));
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->isVisibleTo(tab)) << "behind its expander";
    find<QToolButton>(QStringLiteral("match-log-summary"))->click();
    EXPECT_TRUE(log->isVisibleTo(tab));
    EXPECT_EQ(log->text(), *item.matchDebugLog);
    EXPECT_TRUE(log->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    // Looks at the first family asked for, not the font in use, so the check does not need that
    // font to be installed.
    EXPECT_TRUE(log->font().families().startsWith(QStringLiteral("Consolas")));
}

TEST_F(MatchTabTest, ASlowAnswerForTheSeasonChosenBeforeIsDropped) {
    // With no candidates there is no name to show, so the card falls back on the id.
    open(tvItem(QStringLiteral("Example.Show.S01E02.mkv"), 81189, QString()));
    EXPECT_EQ(currentShowText(), QStringLiteral("Current show: Show ID 81189"));
    find<QPushButton>(QStringLiteral("find-episode-load-seasons"))->click();
    ASSERT_TRUE(waitForEpisodes());

    // Queued after season 1 has loaded, or that load would have taken this reply. The 1500 ms
    // leave time to go back to season 1 before the answer comes.
    stack.service.queueReply(
        {200, R"({"ok": true, "episodes": [{"id": 1, "number": 9, "name": "Stale Episode", "aired": "2004-11-11"}]})",
         std::chrono::milliseconds(1500)},
        "get_season");
    // Season 2 is asked of the service, which answers slowly; season 1,
    // chosen right after, comes at once from the cache.
    auto* seasons = find<QComboBox>(QStringLiteral("find-episode-season-choice"));
    // Emits the signal that a user's choice would send; 1 is the index of the second entry, season
    // 2. Emitting it does not itself move the box's current index.
    Q_EMIT seasons->activated(1);
    EXPECT_EQ(session.season, QStringLiteral("2"));
    Q_EMIT find<QComboBox>(QStringLiteral("find-episode-season-choice"))->activated(0);
    ASSERT_TRUE(waitForEpisodes());
    EXPECT_EQ(episodeButtons().value(0), QStringLiteral("find-episode-apply-s1e1"));

    // The lookups run on the shared pool, which is busy until the slow answer
    // for season 2 has come and been handed back.
    ASSERT_TRUE(waitForSharedPoolWork());
    // The same check as before the wait, now with the late answer in. If it were not dropped, its
    // episode 9 would show up as "s2e9".
    EXPECT_EQ(episodeButtons().value(0), QStringLiteral("find-episode-apply-s1e1"));
    EXPECT_FALSE(episodeButtons().contains(QStringLiteral("find-episode-apply-s2e9")));
}

TEST_F(MatchTabTest, ASeasonThatFailsToLoadShowsTheFailureInsteadOfAnEmptyList) {
    open(tvItem(QStringLiteral("Example.Show.S01E02.mkv"), 81189, QString()));
    find<QPushButton>(QStringLiteral("find-episode-load-seasons"))->click();
    ASSERT_TRUE(waitForEpisodes());

    // The failure is queued for one request, so the retry further down gets the service's normal
    // answer.
    stack.service.queueReply({503, "{}"}, "get_season");
    Q_EMIT find<QComboBox>(QStringLiteral("find-episode-season-choice"))->activated(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QWidget>(QStringLiteral("find-episode-error")); }, 5000));
    // Labels without text are skipped, which leaves the sentence for the user first and the
    // service's reason second.
    QStringList lines;
    for (auto* label : find<QWidget>(QStringLiteral("find-episode-error"))->findChildren<QLabel*>())
        if (!label->text().isEmpty()) lines << label->text();
    EXPECT_EQ(lines.value(0), QStringLiteral("Could not load episodes for season 2."));
    EXPECT_EQ(lines.value(1), QStringLiteral("the service answered HTTP 503"));
    // The button for typed numbers belongs to a season that lists nothing; a failed load must not
    // be taken for one.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("find-episode-apply-typed")));

    // The retry control asks again, and a season that loads clears the failure.
    find<QToolButton>(QStringLiteral("find-episode-refresh"))->click();
    ASSERT_TRUE(waitForEpisodes());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("find-episode-error")));
}

TEST_F(MatchTabTest, AFileWithoutMatchesSearchesForTheShowAndMakesThePickTheCurrentShow) {
    open(tvItem(QStringLiteral("Quiet.Marsh.S01E01.mkv"), std::nullopt, QString()));
    // The query is made from the file name: the dots become spaces and "S01E01" is dropped.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("no-match-query"))->text(), QStringLiteral("Quiet Marsh"));
    EXPECT_EQ(currentShowText(),
              QStringLiteral("No show selected — search above or pick from Detected show versions."));
    // With no current show there is nothing to load, so the button does not exist yet; picking a
    // result below brings it.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("find-episode-load-seasons")));

    auto* query = find<QLineEdit>(QStringLiteral("no-match-query"));
    query->clear();
    QTest::keyClicks(query, QStringLiteral("https://thetvdb.com/dereferrer/series/81189"));
    // What is typed in the search also appears as the show name in the episode card, so the two
    // fields stay in step.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("find-episode-show-name"))->text(),
              QStringLiteral("https://thetvdb.com/dereferrer/series/81189"));
    QTest::keyClick(query, Qt::Key_Return);
    // This widget is kept across the search and the pick: it is filled, then emptied and hidden
    // again, so the pointer stays good for the checks below.
    auto* results = find<QListWidget>(QStringLiteral("no-match-results"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return results->count() > 0 && results->isVisible(); }, 5000));
    ASSERT_EQ(results->count(), 1);
    EXPECT_EQ(results->item(0)->text(), QStringLiteral("Harbour Lights (2004)"));

    // Item views take mouse events on their viewport, and the item's rectangle is in viewport
    // coordinates.
    QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(0)).center());
    EXPECT_EQ(currentShowText(), QStringLiteral("Current show: Harbour Lights"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return results->count() == 0 && !results->isVisible(); }, 5000));
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("find-episode-load-seasons")));
}

// A search the hosted service turns away raises the service's error notice
// beside the tab's own sentence, which the notice does not say again.
TEST_F(MatchTabTest, ASearchTheServiceTurnsAwayRaisesItsErrorNotice) {
    FakeMetadataService::Reply limited;
    limited.status = 429;
    limited.body = R"({"ok": false, "error": "rate_limited", "incident": "INC-88", "retry_after_sec": 30})";
    // Queued before the tab opens, so the reply is in place for the first search, which the Return
    // key starts with the query taken from the file name.
    stack.service.queueReply(limited, "search_series");
    open(tvItem(QStringLiteral("Quiet.Marsh.S01E01.mkv"), std::nullopt, QString()));
    QTest::keyClick(find<QLineEdit>(QStringLiteral("no-match-query")), Qt::Key_Return);

    NoticeHost* host = NoticeHost::of(tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !host->bars().isEmpty(); }, 5000));
    NoticeBar* bar = host->bars().front();
    EXPECT_EQ(bar->title(), QStringLiteral("Too many requests"));
    // The body holds the incident alone; the advice to wait is left to the tab's message checked
    // below.
    auto* body = bar->findChild<QLabel*>(QStringLiteral("vlxBackendErrorBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), QStringLiteral("Incident: INC-88"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("no-match-message"))->text(),
              QStringLiteral("The service asked us to slow down. Wait a minute and try again."));
}

TEST_F(MatchTabTest, AShowFoundByNameBecomesTheCurrentShowAndAnEmptySeasonTakesTypedNumbers) {
    // The item starts with a wrong candidate, id 11, so the id checked at the end shows that the
    // show picked by name has replaced it.
    open(tvItem(QStringLiteral("Harbour.Lights.S05E03.mkv"), std::nullopt,
                QStringLiteral(R"([{"id": 11, "name": "Wrong Show"}])")));
    auto* name = find<QLineEdit>(QStringLiteral("find-episode-show-name"));
    name->clear();
    QTest::keyClicks(name, QStringLiteral("Harbour Lights"));
    QTest::keyClick(name, Qt::Key_Return);
    // Waiting for the second result means that at least two are listed; the first one is then
    // used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QPushButton>(QStringLiteral("find-episode-use-1")); }, 5000));
    EXPECT_EQ(find<QLabel>(QStringLiteral("find-episode-language-note"))->text(),
              QStringLiteral("No matches in English, so English was searched too."));

    find<QPushButton>(QStringLiteral("find-episode-use-0"))->click();
    EXPECT_EQ(currentShowText(), QStringLiteral("Current show: Harbour Lights"));
    EXPECT_EQ(name->text(), QStringLiteral("Harbour Lights"));
    auto* results = find<QWidget>(QStringLiteral("find-episode-results"));
    // The results may be either gone or hidden after the pick; both count as closed.
    EXPECT_TRUE(!results || !results->isVisible());

    // Season 5 of the show lists nothing: the typed numbers are applied.
    session.season = QStringLiteral("5");
    find<QPushButton>(QStringLiteral("find-episode-load-seasons"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find<QPushButton>(QStringLiteral("find-episode-apply-typed")); }, 5000));
    auto* episode = find<QLineEdit>(QStringLiteral("match-episode"));
    // Cleared first, so the typed 3 does not join a number already in the field.
    episode->clear();
    QTest::keyClicks(episode, QStringLiteral("3"));
    find<QPushButton>(QStringLiteral("find-episode-apply-typed"))->click();
    ASSERT_EQ(applied.size(), 1u);
    // The candidate's id is that of the show picked from the search, and the season 5 next to it
    // comes from the session text set above.
    EXPECT_EQ(candidateId(applied[0].candidate), 81189);
    EXPECT_EQ(applied[0].season, 5);
    EXPECT_EQ(applied[0].episode, 3);
    EXPECT_FALSE(applied[0].offerRelated);
}

TEST_F(MatchTabTest, WithOnlineModeOffTheCardSaysWhyAndNothingCanBeSearched) {
    // The item has a show id, so the button for loading seasons is there and can be checked as
    // disabled; with no show it would be missing.
    open(tvItem(QStringLiteral("Example.Show.S01E02.mkv"), 81189, QString()), false);
    auto* bar = find<QWidget>(QStringLiteral("find-episode-unavailable"));
    ASSERT_TRUE(bar);
    QStringList texts;
    for (auto* label : bar->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Not available yet")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("Find episode needs online mode. Turn it on in Settings → General to search for episodes.")));
    // The controls stay in place when offline and are merely disabled, so they are used here
    // without a null check.
    for (const char* name : {"find-episode-search", "match-apply-numbers", "find-episode-load-seasons"})
        EXPECT_FALSE(find<QWidget>(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("find-episode-show-name"))->isEnabled());
}

TEST_F(MatchTabTest, TheContentAnalysisCardOffersAcceptOnlyForAConfidentEpisode) {
    ContentAnalysisResult found;
    // No season is set, which the card writes as "S?"; the confidence of 0.87 becomes 87%.
    found.episode = 5;
    found.confidence = 0.87;
    found.source = QStringLiteral("subtitle");
    found.debugLog = QStringLiteral("matched 14 lines");
    open(tvItem(QStringLiteral("Example.Show.E05.mkv"), 81189, QString()), true, found);
    EXPECT_EQ(find<QLabel>(QStringLiteral("content-analysis-match"))->text(), QStringLiteral("S?E5 — Confidence: 87%"));
    // The log has its toggle because `debugLog` is set. `extractedText` is not set in this result,
    // so its toggle must be missing.
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("content-analysis-log-toggle")));
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("content-analysis-text-toggle")));
    find<QPushButton>(QStringLiteral("content-analysis-accept"))->click();
    find<QPushButton>(QStringLiteral("content-analysis-reject"))->click();
    // Rejecting runs the same callback as closing the card, hence "close" as the second entry.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("accept"), QStringLiteral("close")}));

    freshWindow();
    // A copy that keeps episode 5, so the lost accept button and match line come from the
    // confidence of 0 and not from a missing episode.
    ContentAnalysisResult unsure = found;
    unsure.confidence = 0;
    unsure.extractedText = QStringLiteral("...the keeper's log...");
    open(tvItem(QStringLiteral("Example.Show.E05.mkv"), 81189, QString()), true, unsure);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("content-analysis-accept")));
    EXPECT_FALSE(find<QLabel>(QStringLiteral("content-analysis-match")));
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("content-analysis-text-toggle")));
    // With nothing to accept, the card still needs a way to be put away, and offers dismissing.
    ASSERT_TRUE(find<QPushButton>(QStringLiteral("content-analysis-dismiss")));
}

}  // namespace
}  // namespace vlx::test
