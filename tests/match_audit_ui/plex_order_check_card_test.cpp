// The Plex numbering card over the fake Plex peer: absent without a Plex
// server, refuses to run without Online Mode, and after a run lists the show
// Plex numbers differently with what to do; the rules of its texts.

#include "app/match_audit/ui/plex_order_check_card.h"
#include "app/core/online_mode.h"
#include "app/match_audit/plex_order_card_rules.h"
#include "app/ui_kit/notices.h"
#include "tests/match_audit/match_audit_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

// Sets up one known disagreement: the same file is season 1, episode 1 in the library and season
// 2, episode 1 in the fake Plex. The card is not opened here, so that a test can first change the
// database or the settings.
class PlexOrderCheckCardTest : public MatchAuditTest {
protected:
    void SetUp() override {
        MatchAuditTest::SetUp();
        // The key "5" ties the three answers together: the section list, the section's prefs and
        // its contents.
        plex.setContainer("/library/sections",
                          {{"Directory", Json::array({{{"key", "5"}, {"type", "show"}, {"title", "TV"}}})}});
        // The section lists no settings, so it names no episode ordering; the run below shows such
        // a section as The Movie Database.
        plex.setContainer("/library/sections/5/prefs", {{"Setting", Json::array()}});
        // Used for both the Plex part and the library row, since the two sides can only be
        // compared when they speak of the same file.
        const std::string path = "/srv/Dark/Season 1/Dark.S01E01.mkv";
        // The episode points to its show through grandparentRatingKey, which must equal the show's
        // ratingKey, 10.
        plex.setSection("5", {{{"ratingKey", "10"}, {"type", "show"}, {"title", "Dark"}}},
                        {{{"grandparentRatingKey", "10"},
                          {"parentIndex", 2},
                          {"index", 1},
                          {"Media", Json::array({{{"Part", Json::array({{{"file", path}}})}}})}}});
        LibraryEpisode row;
        row.filePath = QString::fromStdString(path);
        row.fileName = u"Dark.S01E01.mkv"_s;
        row.extension = u"mkv"_s;
        row.showName = u"Dark"_s;
        row.season = 1;
        row.episode = 1;
        ASSERT_TRUE(saveLibraryEpisode(*database, row));
        // The servers are handed over as a callable that reads the connections whenever it is
        // called, so changes a test makes after SetUp still count.
        check = std::make_unique<PlexOrderCheck>(
            database, PlexOrderCheckStore(dir.filePath(u"plex_order_check.json"_s)),
            [this] { return plexOrderServers(*database, *connections); }, clock);
    }
    // The order matters. The card goes first so that no widget is left to start work or receive a
    // result, then the background threads run out, and only then does the base fixture take down
    // what that work may be using.
    void TearDown() override {
        card.reset();
        ASSERT_TRUE(threads.waitForDone());
        MatchAuditTest::TearDown();
    }
    void open() {
        card = std::make_unique<PlexOrderCheckCard>(
            PlexOrderCheckCardServices{*check, database, *settings, threads.runner()});
        card->resize(900, 600);
        card->show();
    }
    // The first flush delivers queued calls, such as results handed over from other threads. The
    // second is separate because, outside an event loop, a general flush leaves deferred deletes
    // waiting.
    QStringList shownTexts() const {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList texts;
        // isVisibleTo leaves out labels inside a folded part of the card, so a text counts only if
        // opening the card would really show it.
        for (const QLabel* label : card->findChildren<QLabel*>())
            if (label->isVisibleTo(card.get())) texts << label->text();
        return texts;
    }
    // Dereferences the header unchecked, so open() must have been called.
    QString headerText() const { return card->findChild<QToolButton*>(u"plexOrderCheckHeader"_s)->text(); }
    bool noticeShown(const QString& title) const {
        for (const NoticeBar* bar : NoticeHost::of(card.get())->bars())
            if (bar->title() == title) return true;
        return false;
    }

    // Members are destroyed in reverse order, so the card goes before the check it refers to, and
    // the threads go last.
    vlx::test::BackgroundThreads threads;
    std::unique_ptr<PlexOrderCheck> check;
    std::unique_ptr<PlexOrderCheckCard> card;
};

TEST_F(PlexOrderCheckCardTest, ARunListsTheShowPlexNumbersDifferentlyAndWhatToDo) {
    open();
    // Waiting ends the background work, but its result reaches the card as a posted event, which
    // the next line delivers.
    ASSERT_TRUE(threads.waitForDone());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(headerText(), u"Episode numbering in Plex: Not checked yet");
    auto* start = card->findChild<QPushButton*>(u"plexOrderCheckStart"_s);
    EXPECT_EQ(start->text(), u"Check numbering");

    writeUseOnlineMode(*settings, false);
    start->click();
    EXPECT_TRUE(noticeShown(u"The numbering check needs Online Mode"_s));
    // An empty request list shows that the refusal comes before any traffic, and also that merely
    // opening the card asks Plex nothing.
    EXPECT_TRUE(plex.requests().empty());

    writeUseOnlineMode(*settings, true);
    start->click();
    // qWaitFor keeps the event loop turning so that results can arrive, and gives up after 20
    // seconds rather than hanging. The expected text stops before the date, which comes from the
    // clock.
    ASSERT_TRUE(QTest::qWaitFor([&] { return headerText().contains(u"1 show needs a look · checked "_s); }, 20000));
    EXPECT_EQ(start->text(), u"Check again");
    // The findings sit behind the header, so it is clicked open and their texts are awaited before
    // they are read.
    card->findChild<QToolButton*>(u"plexOrderCheckHeader"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(u"Dark  (TV, The Movie Database)"_s); }, 5000));
    const QStringList texts = shownTexts();
    // Left is the library row's season 1, episode 1; right is Plex's parentIndex 2 and index 1.
    EXPECT_TRUE(texts.contains(u"• S01E01 in your files is S02E01 in Plex"_s));
    EXPECT_TRUE(texts.contains(plexOrderKindText(check->state().result->servers[0].findings[0])));
}

TEST_F(PlexOrderCheckCardTest, WithoutAPlexServerTheCardIsAbsent) {
    // The connection stays of type plex; marking it local is enough to leave the card without a
    // server to check.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute("UPDATE server_connections SET is_local = 1 WHERE server_type = 'plex'");
    }));
    open();
    ASSERT_TRUE(threads.waitForDone());
    // The saved servers come from the database's own thread, some time after
    // the card was shown.
    (void)QTest::qWaitFor([&] { return !card->isVisible(); }, 5000);
    EXPECT_FALSE(card->isVisible());
}

TEST(PlexOrderCardRules, StatusSectionsAndSentences) {
    PlexOrderCheckState state;
    // No result is set yet, and the status is plain "Checking".
    state.running = true;
    EXPECT_EQ(plexOrderStatus(state), u"Checking");
    state.running = false;
    PlexOrderServerResult den{u"Den"_s, std::nullopt, {}};
    PlexOrderFinding same{u"TV"_s, u"b"_s, u"tmdbAiring"_s, PlexOrderKind::same, 3, 0, 1, {}};
    PlexOrderFinding cannot{u"TV"_s, u"a"_s, u"aired"_s, PlexOrderKind::cannotTell, 3, 0, 2, {}};
    den.findings = {same, cannot};
    state.result = PlexOrderCheckDocument{QDateTime(QDate(2026, 12, 15), QTime(18, 30)), {den}};
    // Two findings, but the one of kind same needs nothing done, so one show is counted.
    EXPECT_EQ(plexOrderStatus(state), u"1 show needs a look · checked Dec 15, 2026 6:30 PM");
    EXPECT_EQ(plexOrderButtonText(state), u"Check again");

    // False leaves out findings of kind same: of two, one is listed and one goes into the header's
    // hidden count. True lists both.
    EXPECT_EQ(listedPlexFindings(den, false).size(), 1u);
    EXPECT_EQ(plexServerSectionHeader(den, 1), u"Den: 1 listed, 1 with nothing to change hidden");
    const auto all = listedPlexFindings(den, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, PlexOrderKind::cannotTell) << "by kind before title";
    den.findings = {same};
    EXPECT_EQ(plexServerSectionHeader(den, 0), u"Den: 0 listed, 1 with nothing to change hidden");
    // A section starts folded when it has nothing to list or more than 20 entries; 20 itself still
    // opens.
    EXPECT_FALSE(plexServerSectionStartsOpen(0));
    EXPECT_TRUE(plexServerSectionStartsOpen(20));
    EXPECT_FALSE(plexServerSectionStartsOpen(21));
    EXPECT_EQ(plexNotComparedLine(1), u"1 file was not compared (not in your VLX library, or no episode number)."_s);
    EXPECT_EQ(plexNotComparedLine(2), u"2 files were not compared (not in your VLX library, or no episode number)."_s);
    // Zero gives no line at all rather than a sentence about 0 files.
    EXPECT_FALSE(plexNotComparedLine(0));
    // Two digits are a minimum, not a limit: season 1 gives S01, while episode 105 keeps all
    // three.
    EXPECT_EQ(formatSeasonEpisode(10, 105), u"S10E105");
    EXPECT_EQ(plexOrderingLabel(u"dvd"_s), u"TheTVDB (DVD)");
    // An ordering the labels do not know is shown under its raw name instead of being dropped.
    EXPECT_EQ(plexOrderingLabel(u"custom"_s), u"custom");
}

}  // namespace
}  // namespace vlx::match_audit::test
