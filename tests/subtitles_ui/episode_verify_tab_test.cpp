// The "Episode verify" tab on a real window offscreen over a real encrypted
// library: two episodes with their subtitles in a temporary folder, checked
// by the real verifier (FFmpeg finds no embedded track in the stand-in video,
// so the sidecar is read) against a season list handed in as a media server
// would give it; the run, the cards in their order, the decisions and the
// fix through the journalled rename.
#include "app/subtitles/ui/manager/episode_verify_tab.h"

#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/manager/episode_verify_state.h"
#include "app/subtitles/ui/manager/episode_verify_card.h"
#include "app/subtitles/verify/episode_verifier.h"
#include "app/ui_kit/notices.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include <algorithm>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Checks the tab in a window and, in the last two tests, the EpisodeVerifyState behind it alone.
// The fixture saves two episodes with the same dialogue in their sidecars, so verification against
// a fixed season list confirms the first and finds the second mismatched. The state receives its
// runner and its verify function as services, checks the episodes on a pool thread and reports
// through signals, which is why the tests wait on the event loop. The later tests put a lambda in
// place of the verifier to force missing rows, an error and a stop in the middle of a run.
const QByteArray kKeeperSrt = "1\n00:00:01,000 --> 00:00:02,000\nThe keeper lit the lantern.\n\n"
                              "2\n00:00:03,000 --> 00:00:04,000\nA storm is coming.\n\n";

std::vector<Json> verifySeasonList() {
    // The overview words of episode 1, keeper, storm and lantern, all occur in kKeeperSrt, and
    // none of episode 2's do, so keyword matching has one clear winner.
    return {Json{{"episode_number", 1}, {"name", "Lighthouse"}, {"overview", "keeper storm lantern"}},
            Json{{"episode_number", 2}, {"name", "Harbour"}, {"overview", "smuggler cargo customs"}}};
}

class EpisodeVerifyTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        // The first file is what it claims; the second claims the second
        // episode but its dialogue is the first's.
        rows.push_back(saveEpisode(u"Show.S01E01.mkv"_s, 1));
        rows.push_back(saveEpisode(u"Show.S01E02.mkv"_s, 2));

        EpisodeVerifyServices services;
        services.runInBackground = [this](std::function<void(std::stop_token)> work) {
            (void)QtConcurrent::run(&pool, [work = std::move(work)] { work({}); });
        };
        // The lambda keeps its own shared pointer to the database because it is called from a pool
        // thread.
        services.verify = [db = database](qint64 id) {
            // The show and season asked for are ignored; each request gets the same two episodes.
            const EpisodeListSource lists = [](const QString&, std::optional<int>) {
                return std::optional<std::vector<Json>>(verifySeasonList());
            };
            const VerifierTools tools{FfmpegLocator(std::nullopt, FfmpegLocator::defaultSystemFolder()),
                                      std::chrono::seconds(60)};
            return verifyLibraryEpisode(*db, id, lists, tools);
        };
        state = std::make_unique<EpisodeVerifyState>(services);
        EpisodeFixServices fix;
        fix.database = database;
        fix.runner = services.runInBackground;
        // Agrees at once, so Accept fix on a card goes straight to the rename without a dialog.
        fix.confirm = [](QWidget*, const EpisodeFixConfirmation&) { return true; };
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(new EpisodeVerifyTab(*state, fix, window.get()));
        window->show();
    }
    void TearDown() override {
        // The tab was built on *state, so the window goes before it. The state is dropped only
        // after the pool is drained, since a run may still be using it, and the database closes
        // last.
        window.reset();
        pool.waitForDone();
        state.reset();
        (void)closeLibraryDatabase(database);
    }

    LibraryEpisode saveEpisode(const QString& name, int episode) {
        LibraryEpisode row;
        row.filePath = test::writeFile(dir.path(), name, "not a real video");
        // The sidecar shares the video's name up to the last dot: Show.S01E02.mkv gets
        // Show.S01E02.srt. Both episodes receive the same text, which makes the second one wrong.
        test::writeFile(dir.path(), QFileInfo(name).completeBaseName() + u".srt"_s, kKeeperSrt);
        row.fileName = name;
        row.extension = u".mkv"_s;
        row.showName = u"Show"_s;
        row.season = 1;
        row.episode = episode;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row;
    }

    // The shown cards, top to bottom.
    std::vector<EpisodeVerifyCard*> cards() const {
        std::vector<EpisodeVerifyCard*> shown;
        // Cards are read from the layout because its item order is the order on screen, which the
        // order of findChildren need not match. Items that are not cards, such as spacers, fail
        // the cast and are skipped.
        QLayout* column = window->findChild<QScrollArea*>(u"episode-verify-list"_s)->widget()->layout();
        for (int i = 0; i < column->count(); ++i) {
            if (auto* card = qobject_cast<EpisodeVerifyCard*>(column->itemAt(i)->widget())) shown.push_back(card);
        }
        return shown;
    }
    // Clicks the card's button, failing the test when there is none.
    void clickOnCard(std::size_t card, const QString& text) const {
        // The cards are fetched anew for each click, because a pointer kept from before may belong
        // to a card that has since been replaced.
        const std::vector<EpisodeVerifyCard*> shown = cards();
        ASSERT_LT(card, shown.size());
        QPushButton* found = button(shown[card], text);
        ASSERT_NE(found, nullptr) << text.toStdString();
        found->click();
    }
    QStringList cardTexts(std::size_t card) const {
        const std::vector<EpisodeVerifyCard*> shown = cards();
        // An index past the end gives an empty list, so a wait can keep polling while the cards
        // are being rebuilt.
        return card < shown.size() ? textsOf(shown[card]) : QStringList{};
    }
    static QStringList textsOf(const QWidget* widget) {
        QStringList texts;
        // Hidden labels and buttons are collected too, so a text found here need not be visible.
        for (const QLabel* label : widget->findChildren<QLabel*>()) texts << label->text();
        for (const QPushButton* button : widget->findChildren<QPushButton*>()) texts << button->text();
        return texts;
    }
    static QPushButton* button(const QWidget* widget, const QString& text) {
        for (QPushButton* candidate : widget->findChildren<QPushButton*>()) {
            // isHidden looks only at the button's own state, whereas isVisible would also require
            // its parents to be shown.
            if (candidate->text() == text && !candidate->isHidden()) return candidate;
        }
        return nullptr;
    }
    QStringList noticeTitles() const {
        QStringList titles;
        for (const NoticeBar* bar : window->findChildren<NoticeBar*>()) titles << bar->title();
        return titles;
    }

    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QThreadPool pool;
    std::vector<LibraryEpisode> rows;
    std::unique_ptr<EpisodeVerifyState> state;
    std::unique_ptr<QWidget> window;
};

TEST_F(EpisodeVerifyTabTest, EmptyListAndFilterDisableTheRuns) {
    // The two rows are already in the database, but the tab lists only what setEpisodes hands
    // over, and that has not been called yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsOf(window.get()).contains(u"No TV episodes found."_s); }, 5000));
    EXPECT_TRUE(textsOf(window.get()).contains(u"0 verified"_s));
    EXPECT_TRUE(textsOf(window.get()).contains(u"0 mismatches"_s));
    EXPECT_FALSE(button(window.get(), u"Verify all"_s)->isEnabled());
    EXPECT_FALSE(button(window.get(), u"Deep check all"_s)->isEnabled());

    state->setEpisodes(rows);
    (void)QTest::qWaitFor([&] { return cards().size() == 2u; }, 5000);
    ASSERT_EQ(cards().size(), 2u);
    EXPECT_TRUE(button(window.get(), u"Deep check all"_s)->isEnabled());
    // The run buttons depend on what the filter lets through, not on what is loaded: the state
    // still holds both episodes when they go grey.
    window->findChild<QLineEdit*>(u"episode-verify-filter"_s)->setText(u"nothing like it"_s);
    (void)QTest::qWaitFor([&] { return cards().size() == 0u; }, 5000);
    ASSERT_EQ(cards().size(), 0u);
    EXPECT_FALSE(button(window.get(), u"Verify all"_s)->isEnabled());
    EXPECT_FALSE(button(window.get(), u"Deep check all"_s)->isEnabled());
}

TEST_F(EpisodeVerifyTabTest, RunSortsTheMismatchFirstAndItsFixRenamesTheFile) {
    state->setEpisodes(rows);
    (void)QTest::qWaitFor([&] { return cards().size() == 2u; }, 5000);
    ASSERT_EQ(cards().size(), 2u);
    ASSERT_NE(button(window.get(), u"Deep check all"_s), nullptr);
    button(window.get(), u"Deep check all"_s)->click();
    (void)QTest::qWaitFor([&] { return noticeTitles() == QStringList{u"Verified 2 episodes — 1 mismatch detected"_s}; }, 20000);
    ASSERT_EQ(noticeTitles(), QStringList{u"Verified 2 episodes — 1 mismatch detected"_s});
    // The counters are waited for separately, because the notice may appear before the summary is
    // refreshed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return textsOf(window.get()).contains(u"2 verified"_s); }, 5000));
    EXPECT_TRUE(textsOf(window.get()).contains(u"1 mismatch"_s));

    ASSERT_EQ(cards().size(), 2u);
    // Show.S01E02.mkv was handed over second and now stands first, because its mismatch moves it
    // above the confirmed episode.
    const QStringList first = cardTexts(0);
    EXPECT_TRUE(first.contains(u"Show.S01E02.mkv"_s)) << first.join(u" | "_s).toStdString();
    EXPECT_TRUE(first.contains(u"S01E02"_s));  // claimed
    EXPECT_TRUE(first.contains(u"S01E01"_s));  // detected
    EXPECT_TRUE(first.contains(u"Lighthouse"_s));
    EXPECT_TRUE(first.contains(u"Keywords"_s));
    EXPECT_TRUE(first.contains(u"Accept fix"_s));
    const QStringList second = cardTexts(1);
    EXPECT_TRUE(second.contains(u"Identity confirmed"_s));
    EXPECT_FALSE(second.contains(u"Accept fix"_s));

    // A picture is saved only when the variable names a folder. It is not compared with anything,
    // so it cannot make the test fail.
    if (const QByteArray shots = qgetenv("VLX_SCREENSHOT_DIR"); !shots.isEmpty()) {
        window->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(u"episode_verify_tab.png"_s));
    }

    // Ignoring takes Accept fix off the card and Undo brings it back, so the decision stays open
    // until a fix is accepted.
    clickOnCard(0, u"Ignore"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardTexts(0).contains(u"Ignored"_s); }, 5000));
    EXPECT_FALSE(cardTexts(0).contains(u"Accept fix"_s));
    clickOnCard(0, u"Undo"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardTexts(0).contains(u"Accept fix"_s); }, 5000));

    clickOnCard(0, u"Accept fix"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cardTexts(0).contains(u"Fix accepted"_s); }, 10000));
    // The new name uses the detected code and title. Show.S01E01.mkv is still in the folder, but
    // the added title keeps the two names apart.
    const QString renamed = dir.filePath(u"Show.S01E01.Lighthouse.mkv"_s);
    EXPECT_TRUE(QFileInfo::exists(renamed));
    // `rows` holds copies made before the rename, so this is still the old path.
    EXPECT_FALSE(QFileInfo::exists(rows[1].filePath));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"Show.S01E01.Lighthouse.srt"_s)));  // the sidecar followed
    // Sorting by id puts the oldest entry first, and that entry has to be the video's rename, not
    // the sidecar's.
    const auto recorded =
        database->run([](DbSession& s) { return selectWhere<TrackRecordEntries>(s, "ORDER BY id"); });
    ASSERT_TRUE(recorded.has_value());
    ASSERT_FALSE(recorded->empty());
    EXPECT_EQ((*recorded)[0].targetPath, renamed);
    EXPECT_EQ((*recorded)[0].source, u"Subtitle Manager"_s);
}

// A run over a list with a row that went away still counts it; a failure of
// the verifier ends the run, keeps what it found and still says so.
TEST(EpisodeVerifyStateRun, GoneRowsCountAndFailureEndsTheRun) {
    QThreadPool pool;
    EpisodeVerifyServices services;
    services.runInBackground = [&pool](std::function<void(std::stop_token)> work) {
        (void)QtConcurrent::run(&pool, [work = std::move(work)] { work({}); });
    };
    // The id chooses the outcome: 2 is a success without a result, as for a row that is gone, 9 is
    // an error, 3 is a mismatch, and any other id is a match.
    services.verify = [](qint64 id) -> Result<std::optional<EpisodeVerificationResult>> {
        if (id == 2) return std::optional<EpisodeVerificationResult>();
        if (id == 9) return tl::make_unexpected(u"database is locked"_s);
        EpisodeVerificationResult result;
        result.method = EpisodeVerificationMethod::phase1Keywords;
        result.mismatch = id == 3;
        return std::optional<EpisodeVerificationResult>(result);
    };
    struct Case {
        std::vector<qint64> ids;
        QString notice;
        // How many of the ids have a result in the state after the run.
        int stored;
        bool failed;
    };
    // In the first case 2 leaves no result, so two are stored and 3 supplies the mismatch. In the
    // second the error at 9 ends the run: only the result for 1 is stored and the mismatch of 3 is
    // not counted, though the notice still speaks of three episodes.
    const Case cases[] = {
        {{1, 2, 3}, u"Verified 3 episodes — 1 mismatch detected"_s, 2, false},
        {{1, 9, 3}, u"Verified 3 episodes — 0 mismatches detected"_s, 1, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new state, so results from the first cannot add to the count of the
        // second.
        EpisodeVerifyState state(services);
        std::vector<LibraryEpisode> episodes;
        for (const qint64 id : c.ids) {
            LibraryEpisode row;
            row.id = id;
            row.fileName = u"e%1.mkv"_s.arg(id);
            episodes.push_back(row);
        }
        state.setEpisodes(episodes);
        std::optional<EpisodeVerifyRunNotice> notice;
        std::optional<QString> failure;
        // Connected before the run starts, so that neither signal can be missed.
        QObject::connect(&state, &EpisodeVerifyState::runFinished, [&](const EpisodeVerifyRunNotice& n) { notice = n; });
        QObject::connect(&state, &EpisodeVerifyState::verifyFailed, [&](const QString& e) { failure = e; });
        state.verifyVisible();
        // No events have been processed since the start, so the state must already be busy when
        // verifyVisible returns.
        EXPECT_TRUE(state.busy());
        EXPECT_FALSE(state.canRunAll());
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice.has_value(); }, 5000));
        EXPECT_EQ(notice->text, c.notice);
        EXPECT_FALSE(state.busy());
        EXPECT_EQ(failure.has_value(), c.failed);
        int stored = 0;
        // The comparison adds 1 for an id with a result and 0 for one without.
        for (const qint64 id : c.ids) stored += state.resultFor(id) != nullptr;
        EXPECT_EQ(stored, c.stored);
        // Drained before `state` goes out of scope at the end of the round, so that no task is
        // left working on it.
        pool.waitForDone();
    }
}

// "Stop" ends a run after the episode being checked: the next is never
// asked about, and the notice counts what was checked.
TEST(EpisodeVerifyStateRun, StopEndsTheRunAfterTheCurrentEpisode) {
    QThreadPool pool;
    // `entered` tells the test that a check has begun, and `release` holds that check until the
    // test lets it go. Together they make sure that the stop falls inside the first check,
    // whatever the thread timing.
    QSemaphore entered;
    QSemaphore release;
    // Atomic because it is raised on a pool thread and read on the test's thread.
    std::atomic_int asked = 0;
    EpisodeVerifyServices services;
    services.runInBackground = [&pool](std::function<void(std::stop_token)> work) {
        (void)QtConcurrent::run(&pool, [work = std::move(work)] { work({}); });
    };
    services.verify = [&](qint64) -> Result<std::optional<EpisodeVerificationResult>> {
        ++asked;
        entered.release();
        release.acquire();
        EpisodeVerificationResult result;
        result.method = EpisodeVerificationMethod::phase1Keywords;
        return std::optional<EpisodeVerificationResult>(result);
    };
    EpisodeVerifyState state(services);
    std::vector<LibraryEpisode> episodes(3);
    for (int i = 0; i < 3; ++i) episodes[i].id = i + 1;
    state.setEpisodes(episodes);
    std::optional<EpisodeVerifyRunNotice> notice;
    QObject::connect(&state, &EpisodeVerifyState::runFinished, [&](const EpisodeVerifyRunNotice& n) { notice = n; });
    state.verifyVisible();
    // This blocks the test's thread without running its event loop, which works because the check
    // starts on a pool thread.
    ASSERT_TRUE(entered.tryAcquire(1, 10000));
    state.stopRun();
    // The first check is still held at `release`, so the state has to show that it is stopping
    // before the run has ended.
    EXPECT_TRUE(state.stopping());
    release.release(3);  // enough for every episode, should the stop be missed
    ASSERT_TRUE(QTest::qWaitFor([&] { return notice.has_value(); }, 5000));
    // One episode was checked out of three, so the notice counts one and uses the singular.
    EXPECT_EQ(notice->text, u"Verified 1 episode — 0 mismatches detected"_s);
    EXPECT_EQ(asked.load(), 1);
    // The check under way when the stop came still delivers its result, and that result is kept.
    EXPECT_NE(state.resultFor(1), nullptr);
    EXPECT_EQ(state.resultFor(2), nullptr);
    EXPECT_FALSE(state.busy());
    pool.waitForDone();
}

}  // namespace
}  // namespace vlx
