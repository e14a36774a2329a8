// The Servers page against the fake Plex and Jellyfin peers: opening it
// compares by itself, the cards and filters show what differs, a fix goes to
// the row's own server, ignored rows stay hidden on a new page, and reopening
// soon after a run shows the old results without a new one.

#include "app/match_audit/ui/server_sync_view.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/server_sync_rules.h"
#include "app/ui_kit/notices.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

// Drives a real ServerSyncView against fake Plex and Jellyfin servers and checks its cards,
// counts, notices and the requests it causes. Most page tests open the page, wait until a
// comparison has been recorded and settled, then look widgets up by object name or text and click
// them. The page reports to the fixture through callbacks that write to one shared list, while the
// history object belongs to the fixture and so carries results from one page to the next. Two
// tests without a page check the row, caption and staleness rules directly, and a parameterised
// fixture at the end covers fixes that get no answer in time.
class ServerSyncViewTest : public MatchAuditTest {
protected:
    // The sign-in state and claimed entries are what later let a fix through: the test that
    // replaces this container with the machine identifier alone gets the admin refusal. The
    // version and platform become the card line "v1.40 · Linux".
    void SetUp() override {
        MatchAuditTest::SetUp();
        plex.setContainer("/", {{"machineIdentifier", "plex-machine-1"},
                                {"myPlexSigninState", "ok"},
                                {"claimed", "1"},
                                {"version", "1.40"},
                                {"platform", "Linux"}});
        fixes = std::make_unique<ServerMatchFixes>(database, connections, *checker, clock);
    }
    // The page goes first so that it starts nothing more, then its background work must finish,
    // and after that the base fixture takes down what that work may still be using.
    void TearDown() override {
        view.reset();
        ASSERT_TRUE(threads.waitForDone());
        MatchAuditTest::TearDown();
    }

    // Builds a new page over the same history and the same dismissals path, so calling it a second
    // time acts like leaving the page and coming back. The old page is destroyed before the new
    // one is made, so two pages never share the services. Nothing here waits for the comparison;
    // callers do that themselves.
    void open(bool localFix = true) {
        view.reset();
        ServerSyncServices services{history,
                                    *fixes,
                                    database,
                                    connections,
                                    clock,
                                    threads.runner(),
                                    dir.filePath(u"reconciliation_dismissals.json"_s),
                                    [this](QWidget*, const ReconciliationRow& row) {
                                        // Stands in for the confirmation question before a server
                                        // fix. It records server and title, for example
                                        // "Den|Ronin", and returning true lets the fix go ahead.
                                        asked << row.serverName + u'|' + serverSyncRowTitle(row);
                                        return true;
                                    },
                                    [this](QWidget*, FixMatchRequest, std::function<void()> done) {
                                        // Reports completion at once, as if the dialog had been
                                        // opened and finished in the same call.
                                        asked << u"local fix"_s;
                                        done();
                                    },
                                    [this](const QString& path) {
                                        asked << u"reveal|" + path;
                                        return true;
                                    }};
        // An empty callback is how the page learns that there is no local fix dialog. It has to be
        // cleared before the services are moved into the page.
        if (!localFix) services.fixLocalMatch = nullptr;
        view = std::make_unique<ServerSyncView>(std::move(services));
        view->resize(1100, 800);
        view->show();
    }
    // Both flags have to be clear, the page's and the history's. Pending deletions are delivered
    // first so that a later lookup by name does not find cards that have already been replaced.
    bool settled() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !view->running() && !history.running();
    }
    // Returns the texts of labels that are not hidden within the page. Callers poll it, because
    // cards can appear some turns after the comparison ends.
    QStringList shownTexts() const {
        // Widgets added to a shown layout show themselves in a later turn.
        QCoreApplication::sendPostedEvents();
        // Qt holds deleteLater requests back from a plain sendPostedEvents call at this level, so
        // they are asked for by type; otherwise labels of replaced cards would still be counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        for (const QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get())) texts << label->text();
        return texts;
    }
    // Finds a button on the cards with this object name by its text or its tooltip, so icon
    // buttons and disabled ones can be found too. Null means either that no such card is listed or
    // that the card lacks the button; tests that care about the difference look for the card
    // itself first. The pointer is good only until the page rebuilds its cards.
    QAbstractButton* buttonIn(const QString& name, const QString& text) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* card : view->findChildren<QWidget*>(name)) {
            for (QAbstractButton* button : card->findChildren<QAbstractButton*>())
                if (button->text() == text || button->toolTip() == text) return button;
        }
        return nullptr;
    }
    // The label is given without its count: "Mismatches" finds the button whose text reads
    // "Mismatches (2)". It returns null when the page has not built its filters yet, which matters
    // right after opening.
    QPushButton* filterButton(const QString& label) const {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChild<QPushButton*>(u"serverSyncFilter_" + label);
    }
    bool noticeShown(const QString& title) const { return noticeSeverity(title).has_value(); }
    // Gives the severity of the first notice bar with exactly this title, or nothing when there is
    // none, which lets the same lookup serve as the test for presence.
    std::optional<NoticeSeverity> noticeSeverity(const QString& title) const {
        for (const NoticeBar* bar : NoticeHost::of(view.get())->bars())
            if (bar->title() == title) return bar->severity();
        return std::nullopt;
    }
    // Paths of the PUT requests in the order Plex received them. A match is changed with PUT, so
    // an empty list means that nothing was changed there.
    std::vector<std::string> plexPuts() const {
        std::vector<std::string> puts;
        for (const auto& request : plex.requests())
            if (request.method == "PUT") puts.push_back(request.path);
        return puts;
    }

    // Members are destroyed in reverse order, so the page goes before the fixes, the history and
    // the threads it was given. Keep the page declared after them.
    vlx::test::BackgroundThreads threads;
    ReconciliationHistory history;
    std::unique_ptr<ServerMatchFixes> fixes;
    std::unique_ptr<ServerSyncView> view;
    // What the page's callbacks were called with, oldest first. An empty list shows that the user
    // was never asked.
    QStringList asked;
};

TEST_F(ServerSyncViewTest, OpeningComparesAndTheRowsOfferTheirActions) {
    open();
    // The history's time is set once a comparison has been recorded. Waiting for settled alone
    // could succeed before the run had begun.
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.last().at.has_value() && settled(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(u"Attic"_s); }, 5000));
    const QStringList texts = shownTexts();
    for (const QString& expected : {u"Den"_s, u"Attic"_s, u"Admin"_s, u"v1.40 · Linux"_s,
                                    u"Last scan: just now"_s, u"Ronin"_s,
                                    u"Your server calls this \"The Score\"; VLX has \"Ronin\". they point at different "
                                    u"entries in the metadata provider."_s})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << "\n" << texts.join(u'\n').toStdString();
    // Two mismatches, two server-only files, seven local-only ones; the
    // same-file filter is empty and left out of "Needs a decision".
    EXPECT_EQ(filterButton(u"Needs a decision"_s)->text(), u"Needs a decision (11)");
    // The counts add up as 2 mismatches + 2 server-only + 7 local-only = 11 rows waiting for a
    // decision.
    EXPECT_EQ(filterButton(u"Mismatches"_s)->text(), u"Mismatches (2)");
    EXPECT_EQ(filterButton(u"Same file, path differs"_s)->text(), u"Same file, path differs (0)");

    // The card is proven to exist first, so that the null result on the next line means a missing
    // button and not a missing card.
    ASSERT_NE(view->findChild<QWidget*>(u"serverSyncRow_zzqx.mkv"_s), nullptr);
    EXPECT_EQ(buttonIn(u"serverSyncRow_zzqx.mkv"_s, u"Ignore"_s), nullptr);
    filterButton(u"Mismatches"_s)->click();
    // The chosen filter is written to the history, which outlives the page.
    EXPECT_EQ(history.last().filter, ReconciliationFilter::mismatch);
    // Only mismatches offer actions; a file only the server has is not listed here.
    EXPECT_EQ(buttonIn(u"serverSyncRow_zzqx.mkv"_s, u"Fix match"_s), nullptr);
    ASSERT_NE(buttonIn(u"serverSyncRow_Dark.S01E01.mkv"_s, u"Fix match"_s), nullptr);
    buttonIn(u"serverSyncRow_Dark.S01E01.mkv"_s, u"Show the file on disk"_s)->click();
    // Comparing the whole list also shows that no confirmation and no local fix was triggered on
    // the way.
    EXPECT_EQ(asked, QStringList{u"reveal|" + kDarkPath});

    // The candidate has to be in place before the click, because a fix first asks Plex for matches
    // and then sends the chosen one with PUT.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    QAbstractButton* fix = buttonIn(u"serverSyncRow_Ronin.1998.mkv"_s, u"Fix on server"_s);
    ASSERT_NE(fix, nullptr);
    fix->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Match fixed on server"_s); }, 20000));
    EXPECT_EQ(asked.last(), u"Den|Ronin");
    EXPECT_EQ(plexPuts(), std::vector<std::string>{"/library/metadata/102/match"});
    // Jellyfin takes part in the comparison, so its request list may hold reads; what must not
    // appear is a POST.
    for (const auto& request : jellyfin.requests()) EXPECT_NE(request.method, "POST") << request.path;
    // The fixed row waits for no decision any more, here or on a page opened soon after.
    ASSERT_TRUE(QTest::qWaitFor([&] { return filterButton(u"Mismatches"_s)->text() == u"Mismatches (1)"; }, 5000));
    EXPECT_EQ(view->findChild<QWidget*>(u"serverSyncRow_Ronin.1998.mkv"_s), nullptr);
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filterButton(u"Mismatches"_s) != nullptr; }, 5000));
    // One of the two mismatches was fixed, so the new page must count 1 from the history, not the
    // 2 that the run found.
    EXPECT_EQ(filterButton(u"Mismatches"_s)->text(), u"Mismatches (1)");
}

// Without the Fix match dialog a mismatch's "Fix match" is shown disabled
// with the reason, not as a button that does nothing.
TEST_F(ServerSyncViewTest, WithoutTheFixMatchDialogAMismatchsFixMatchIsOfferedDisabled) {
    open(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.last().at.has_value() && settled(); }, 20000));
    filterButton(u"Mismatches"_s)->click();
    QAbstractButton* local = buttonIn(u"serverSyncRow_Dark.S01E01.mkv"_s, u"Fix match"_s);
    ASSERT_NE(local, nullptr);
    // The button is found by its text here, since its tooltip carries the usual description
    // followed by the reason it cannot be used.
    EXPECT_FALSE(local->isEnabled());
    EXPECT_EQ(local->toolTip(), u"Correct what VLX thinks this is — Not part of this build yet"_s);
}

TEST_F(ServerSyncViewTest, WithNoServerSavedThePageSaysSoInFullLines) {
    // Removes the connections the base fixture saved. This has to happen before the page opens and
    // reads them.
    ASSERT_TRUE(database->run(
        [](DbSession& session) -> DbResult<void> { return session.execute("DELETE FROM server_connections"); }));
    open();
    const QString line = u"No servers configured. Add one in Settings."_s;
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(line); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, 20000));
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(view.get()) || label->text().isEmpty()) continue;
        // A wrapped label needs more height the narrower it is, so its need is worked out for the
        // width it really got. A label lower than that would show its text cut off.
        const int needed =
            label->hasHeightForWidth() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        EXPECT_GE(label->height(), needed) << label->text().toStdString();
    }
}

TEST_F(ServerSyncViewTest, AServerWithoutAdminRightsIsNotAskedToChangeAMatch) {
    // Replaces the container from SetUp, leaving out the sign-in and claimed entries, so the page
    // cannot see admin rights.
    plex.setContainer("/", {{"machineIdentifier", "plex-machine-1"}});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.last().at.has_value() && settled(); }, 20000));
    QAbstractButton* fix = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (fix = buttonIn(u"serverSyncRow_Ronin.1998.mkv"_s, u"Fix on server"_s)) != nullptr; }, 5000));
    fix->click();
    // There is no wait here: the refusal must be shown within the click itself, before any
    // question or request.
    EXPECT_TRUE(noticeShown(u"Admin access required on Den to fix matches. Check your server account permissions."_s));
    EXPECT_TRUE(asked.isEmpty()) << "the user was asked anyway";
    EXPECT_TRUE(plexPuts().empty());
}

TEST_F(ServerSyncViewTest, IgnoredRowsStayHiddenOnANewPageUntilShownAgain) {
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.last().at.has_value() && settled(); }, 20000));
    QAbstractButton* ignore = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (ignore = buttonIn(u"serverSyncRow_Ronin.1998.mkv"_s, u"Ignore"_s)) != nullptr; }, 5000));
    ignore->click();
    // The count drops within the click, from 2 to 1, without another comparison.
    EXPECT_EQ(filterButton(u"Mismatches"_s)->text(), u"Mismatches (1)");

    // Reopened ten minutes later: the old results, no new run, the row still hidden.
    const int requestsBefore = static_cast<int>(plex.requests().size());
    clock.advance(std::chrono::minutes(10));
    open();
    // A page starts its comparison in a later turn, so checking at once would pass even if a run
    // were about to begin.
    ASSERT_TRUE(vlx::test::flushDeferredWork()) << "past the turn a new run would start in";
    EXPECT_FALSE(view->running());
    EXPECT_EQ(static_cast<int>(plex.requests().size()), requestsBefore);
    EXPECT_EQ(filterButton(u"Mismatches"_s)->text(), u"Mismatches (1)");
    EXPECT_TRUE(shownTexts().contains(u"Last scan: 10m ago"_s));
    QAbstractButton* showIgnored = nullptr;
    // This button is found by its text, which holds the number of ignored rows, so the lookup also
    // checks that exactly one row is hidden.
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == u"Show 1 ignored") showIgnored = button;
    ASSERT_NE(showIgnored, nullptr);
    showIgnored->click();
    EXPECT_EQ(filterButton(u"Mismatches"_s)->text(), u"Mismatches (2)");

    // Twenty minutes after the run a new page compares again by itself.
    clock.advance(std::chrono::minutes(10));
    open();
    // The request count has to rise first. Waiting only for settled could end before the new run
    // had started, and the test would then finish in the middle of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return static_cast<int>(plex.requests().size()) > requestsBefore; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, 20000));
}

TEST(ServerSyncRules, RowListsCapTheirCardsAndNeedsADecisionLeavesOutFilesFoundElsewhere) {
    ReconciliationResult plexA;
    plexA.serverName = u"A"_s;
    plexA.serverType = u"plex"_s;
    // 620 rows lie above the limit of 500 cards, so the line about unlisted rows has something to
    // report: 620 - 500 = 120.
    for (int i = 0; i < 620; ++i) {
        ReconciliationRow row;
        row.kind = ReconciliationKind::mismatch;
        row.serverType = u"plex"_s;
        row.localPath = u"/m/" + QString::number(i) + u".mkv";
        plexA.rows.push_back(row);
    }
    // A file matched by name stands for one found at another path. It appears in neither of the
    // two filters checked below.
    ReconciliationRow moved;
    moved.kind = ReconciliationKind::matchedByName;
    moved.serverType = u"plex"_s;
    moved.localPath = u"/m/moved.mkv"_s;
    plexA.rows.push_back(moved);
    ReconciliationResult plexB = plexA;
    plexB.serverName = u"B"_s;
    plexB.rows.resize(1);  // the same file as A's first row

    const std::vector<ReconciliationResult> results{plexA, plexB};
    const auto mismatches = visibleServerSyncRows(results, {}, ReconciliationFilter::mismatch);
    // Server A's 620 mismatches and B's single one make 621: the list is not cut to the card
    // limit, and the same file on two servers counts twice.
    EXPECT_EQ(mismatches.size(), 621u);
    EXPECT_EQ(moreServerSyncRowsLine(620), u"…and 120 more not listed. The counts above include them; narrow the "
                                           u"filter to see a particular kind."_s);
    EXPECT_FALSE(moreServerSyncRowsLine(500));
    // There are 622 rows outside B's copy of nothing else: 620 and the moved one from A, and one
    // from B. Leaving out the moved one gives 621.
    EXPECT_EQ(visibleServerSyncRows(results, {}, ReconciliationFilter::all).size(), 621u);
    // Ignoring A's first row hides B's row of the same file too.
    const QSet<QString> dismissed{reconciliationDismissalKey(plexA.rows[0])};
    EXPECT_EQ(ignoredServerSyncRows(results, dismissed), 2);
    // 621 less the two rows that share the dismissed key.
    EXPECT_EQ(visibleServerSyncRows(results, dismissed, ReconciliationFilter::mismatch).size(), 619u);
}

TEST(ServerSyncRules, CaptionsTitlesAndExplanations) {
    // A fixed present makes the ages exact, so the limits between captions can be tested to the
    // second.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    EXPECT_EQ(lastReconciliationCaption(now.addSecs(-59), now), u"Last scan: just now");
    // 61 minutes read as one hour: ages are rounded down to whole units.
    EXPECT_EQ(lastReconciliationCaption(now.addSecs(-61 * 60), now), u"Last scan: 1h ago");
    EXPECT_EQ(lastReconciliationCaption(now.addSecs(-3 * 24 * 3600), now), u"Last scan: 3d ago");
    // Ten minutes is still fresh and twenty is stale, which are the ages the reopening test relies
    // on. With no earlier run the comparison counts as stale.
    EXPECT_FALSE(comparisonIsStale(now.addSecs(-10 * 60), now));
    EXPECT_TRUE(comparisonIsStale(now.addSecs(-20 * 60), now));
    EXPECT_TRUE(comparisonIsStale(std::nullopt, now));

    ReconciliationRow row;
    row.kind = ReconciliationKind::mismatch;
    row.note = u"S/E mismatch: Server S01E02 vs Local S01E03"_s;
    row.serverTitle = u"Dark"_s;
    row.serverSeason = 1;
    row.serverEpisode = 2;
    // With no local title the server's title and numbers are used.
    EXPECT_EQ(serverSyncRowTitle(row), u"Dark S01E02");
    row.localTitle = u"dark "_s;
    row.localSeason = 1;
    row.localEpisode = 3;
    row.localTvdbId = 7;
    // Local values win once they exist. The title is used as it stands, so its trailing space and
    // the separator give two spaces.
    EXPECT_EQ(serverSyncRowTitle(row), u"dark  S01E03");
    // "dark " and "Dark" are not reported as a difference, so letter case and outer spaces do not
    // count. The second sentence appears because only the local side has a provider id.
    EXPECT_EQ(serverSyncRowExplanation(row), u"server says S1E2, VLX says S1E3. your server has no provider id for it.");
    row.serverTvdbId = 7;
    row.localSeason = 1;
    row.localEpisode = 2;
    // Numbers and ids now agree, so no sentence can be built and the row's own note is used
    // instead.
    EXPECT_EQ(serverSyncRowExplanation(row), row.note) << "nothing of it differs in words";
    EXPECT_FALSE(offersFixOnServer(row)) << "no server item to change";
    // The server's own id for the item is what makes a fix possible; a mismatch without it has
    // nothing to address.
    row.serverGuid = u"k1"_s;
    EXPECT_TRUE(offersFixOnServer(row));
    row.kind = ReconciliationKind::serverOnly;
    EXPECT_FALSE(offersFixOnServer(row));
    EXPECT_EQ(serverSyncRowExplanation(row), row.note);
}

// A fix whose server answers too late: a warning that says whether the
// change was sent, and no "fixed".
struct SyncLateFixCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    // Together with the path ending, picks the request whose answer the fake Plex holds back.
    const char* heldMethod;
    const char* heldPathEnd;
    // How far the write is expected to have come when the time limit runs out.
    servers::ServerMatchWrite write;
};

// GoogleTest finds this by its name and uses it in failure messages instead of dumping the
// struct's bytes.
void PrintTo(const SyncLateFixCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerSyncLateFixTest : public ServerSyncViewTest, public ::testing::WithParamInterface<SyncLateFixCase> {};

TEST_P(ServerSyncLateFixTest, AFixWithoutAnAnswerInTimeIsAWarningThatSaysWhetherItWasSent) {
    const SyncLateFixCase& c = GetParam();
    const std::chrono::milliseconds limit(300);
    // Replaces the fixture's object with one that gives up after 300 ms. It must come before open,
    // because the page is handed this object when it is built.
    fixes = std::make_unique<ServerMatchFixes>(database, connections, *checker, clock, nullptr, limit);
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return history.last().at.has_value() && settled(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(u"serverSyncRow_Ronin.1998.mkv"_s, u"Fix on server"_s); }, 5000));
    // Answers are held only after the comparison has finished and the card is there, so the delay
    // hits the fix and not the run.
    plex.holdAnswersTo(c.heldMethod, c.heldPathEnd);
    buttonIn(u"serverSyncRow_Ronin.1998.mkv"_s, u"Fix on server"_s)->click();

    const QString said = unansweredFixText(c.write, limit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(said); }, 20000)) << said.toStdString();
    EXPECT_EQ(noticeSeverity(said), NoticeSeverity::Warning);
    // The user is told that the change may have gone through only when the PUT was already sent;
    // for the unanswered search that wording must be absent.
    EXPECT_EQ(said.contains(u"may have been applied"_s), c.write == servers::ServerMatchWrite::unconfirmed);
    EXPECT_FALSE(noticeShown(u"Match fixed on server"_s));
}

// Holding the search for matches stops the fix before it writes anything, while holding the PUT
// leaves the outcome unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerSyncLateFixTest,
    ::testing::Values(SyncLateFixCase{"notSent", "GET", "/matches", servers::ServerMatchWrite::noAnswer},
                      SyncLateFixCase{"sent", "PUT", "/match", servers::ServerMatchWrite::unconfirmed}),
    [](const ::testing::TestParamInfo<SyncLateFixCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx::match_audit::test
