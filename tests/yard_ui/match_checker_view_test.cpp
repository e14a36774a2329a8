// The Match Checker page against fake Plex and Jellyfin peers: the audit
// lists the deliberate mismatches per server and kind, a fix from a card
// reaches only the issue's server, and the header locks while work runs;
// the disagree mode scans, lists, fixes a stored issue and ignores one.

#include "app/match_audit/ui/match_checker_view.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/online_mode.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/match_audit/audit_list_texts.h"
#include "app/match_audit/finding_card_rules.h"
#include "app/match_audit/server_audit_job.h"
#include "app/match_audit/server_match_fix_runs.h"
#include "app/match_audit/server_match_fixes.h"
#include "app/match_audit/ui/disagreements_panel.h"
#include "app/match_audit/ui/path_mapping_card.h"
#include "app/match_audit/ui/push_review_dialog.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/choice_chip_row.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/list_rows.h"
#include "app/ui_kit/notices.h"
#include "app/yard/follow/match_checker_rename.h"
#include "tests/match_audit/match_audit_fixture.h"
#include "tests/platform/file_ops_test_files.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/yard_ui/match_checker_view_fixture.h"

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

// Follows one issue from the audit through its card to the server. The four issues are Den's
// three, one of each kind listed below, and Attic's one, which is a second "Wrong match".
TEST_F(MatchCheckerViewTest, AnAuditListsEachServersIssuesByKindAndAFixReachesOnlyThatServer) {
    EXPECT_TRUE(shownTexts().contains(u"Audit your servers' matches"_s));
    view->runServerCheck(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Found 4 match issues to review"_s); }, 20000));
    // The notice alone does not prove that the list has been redrawn, so the queued work is run
    // before the labels are read.
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    const QStringList texts = shownTexts();
    for (const QString& expected :
         {u"Attic  (1)"_s, u"Den  (3)"_s, u"Wrong match (1)"_s, u"No match — VLX can identify (1)"_s,
          u"Needs manual attention (1)"_s, u"Ronin.1998.mkv"_s, u"Dark.S01E01.mkv"_s}) {
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    }

    // The fix looks for candidates on the server before it writes, so the answer has to be in
    // place before the click.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    QPushButton* fix = buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Fix on Plex"_s);
    ASSERT_NE(fix, nullptr);
    fix->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Match set on Plex server"_s); }, 20000));
    // Exactly one question was asked, and it was about the clicked issue.
    EXPECT_EQ(asked, QStringList{kRoninPath});
    std::vector<std::string> puts;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") puts.push_back(request.path);
    // A single write, to the item that holds Ronin. Comparing the whole list also catches a
    // repeated write or one to another item.
    EXPECT_EQ(puts, std::vector<std::string>{"/library/metadata/102/match"});
    // Reads from Jellyfin are allowed here, since the audit made some; a POST would mean that the
    // fix had reached the wrong server.
    for (const auto& request : jellyfin.requests()) EXPECT_NE(request.method, "POST") << request.path;
    // The notice can come before the redraw, so the disappearance is polled. A removed card and a
    // removed button both count.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Fix on Plex"_s) == nullptr; }, 5000));
    // A lock left set after the fix would keep the page's header disabled.
    EXPECT_FALSE(checker->state().fixing);
}

// With nothing to read, an audit finds no issue either, so this keeps "no server" apart from "no
// issues" in both the notice and the empty list.
TEST_F(MatchCheckerViewTest, AnAuditWithNoServerSavedSaysSoAndHowToAddOne) {
    ASSERT_TRUE(database->run(
        [](DbSession& session) -> DbResult<void> { return session.execute("DELETE FROM server_connections"); }));
    // Places the last automatic run 11 * 60 seconds before the test clock's time, which the label
    // further down must render as "11m ago".
    ASSERT_TRUE(settings->setInt(u"vlx_bg_job_server_audit_last_run_ms"_s,
                                 clock.now().addSecs(-11 * 60).toMSecsSinceEpoch()));
    view->runServerCheck(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"No server connected"_s); }, 20000));
    // Guards against the success notice, which would claim a check that never took place.
    EXPECT_FALSE(noticeShown(u"No match issues found"_s));
    ASSERT_TRUE(vlx::test::flushDeferredWork());
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(u"No server connected"_s));
    EXPECT_FALSE(texts.contains(u"Every server item lines up with its file name."_s));
    EXPECT_TRUE(texts.contains(u"Last automatic run: 11m ago"_s));
}

// Counts calls of the health callback. Hiding and showing the same page must not add a second one.
TEST_F(MatchCheckerViewTest, OpeningThePageChecksTheServersHealthOnce) {
    // The count is read only once the window is exposed, so that the work tied to showing has had
    // its chance to run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(healthChecks, 1);
    view->hide();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_EQ(healthChecks, 1);
}

// The page stays built between visits: each opening of it looks again for
// issues fixed on the server meanwhile, at most once per 10 minutes.
TEST_F(MatchCheckerViewTest, EachOpeningOfThePageRechecksTheIssuesAtMostOnceInTenMinutes) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->hide();
    // Eleven minutes pass the limit of ten, so the second showing is entitled to a recheck of its
    // own.
    clock.advance(std::chrono::minutes(11));
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Claiming is how the recheck is limited. Had the reopened page not claimed, the last claim
    // would be 11 minutes old and this call would succeed; a refusal shows that the page took the
    // turn.
    EXPECT_FALSE(checker->claimBackgroundRecheck(clock.now())) << "the reopened page claimed no recheck";
}

// The click goes to the recording callback instead of a browser, and the stored form is fully
// encoded.
TEST_F(MatchCheckerViewTest, TheFooterCreditsTheTvdbAndOpensItsSite) {
    EXPECT_TRUE(shownTexts().contains(u"Metadata provided by "_s));
    auto* link = view->findChild<QPushButton*>(u"matchCheckerTvdbLink"_s);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), u"TheTVDB"_s);
    link->click();
    EXPECT_EQ(opened, QStringList{u"https://thetvdb.com"_s});
}

TEST_F(MatchCheckerViewTest, TheTitleAndEveryButtonShowWholeInANarrowWindow) {
    // 900 wide is less than the page gets in the smallest window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(vlx::test::flushDeferredWork()) << "the layout asked for at showing has run";
    EXPECT_EQ(view->width(), 900);
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->text() == u"Match Checker"_s) {
            // A width below the size hint would cut the title off.
            EXPECT_GE(label->width(), label->sizeHint().width());
        }
    }
    for (const QPushButton* button : view->findChildren<QPushButton*>()) {
        // A hidden button may never have been laid out, so its width says nothing.
        if (!button->isVisibleTo(view.get())) continue;
        // The message goes through shownText because Qt reads '&' in a button's text as a shortcut
        // marker, and a literal one is written doubled.
        EXPECT_GE(button->width(), button->sizeHint().width()) << shownText(button->text()).toStdString();
    }
}

TEST_F(MatchCheckerViewTest, AnIssueWithoutLocalIdsOffersNoFixAndOfflineModeStartsNoAudit) {
    // Called directly, the audit runs on the test's own thread and its count is ready on return.
    // The page still hears of it separately, hence the wait that follows.
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    // Waiting for "Ignore" proves that the card exists, so the nullptr on the next line can only
    // mean that the card has no fix button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(u"matchIssue-zzqx.mkv"_s, u"Ignore"_s); }, 5000));
    EXPECT_EQ(buttonIn(u"matchIssue-zzqx.mkv"_s, u"Fix on Plex"_s), nullptr);
    EXPECT_TRUE(asked.isEmpty());

    writeUseOnlineMode(*settings, false);
    // Counted after the audit, which made requests of its own; only what the offline attempt adds
    // would show.
    const std::size_t before = plex.requests().size();
    view->runServerCheck(false);
    // No wait is needed: the refusal has to be shown before runServerCheck returns.
    EXPECT_TRUE(noticeShown(u"Server audit requires online mode"_s));
    EXPECT_EQ(plex.requests().size(), before);
}

TEST_F(MatchCheckerViewTest, ACardCopiesItsTitlesAndPathAndShowsOnDiskOnlyWhatTheLibraryKnows) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Copy"_s); }, 5000));
    buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Copy"_s)->click();
    // "The Score" is the title Den wrongly gives to the Ronin file, so the copy takes the server's
    // side and not the name read from the file.
    EXPECT_EQ(QApplication::clipboard()->text(), u"The Score"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Copied server title"_s); }, 5000));

    QPushButton* reveal = buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Show on disk"_s);
    ASSERT_NE(reveal, nullptr);
    // The button is shown but disabled, with the reason in its tooltip, because the issue has no
    // known file on this machine.
    EXPECT_FALSE(reveal->isEnabled());
    EXPECT_EQ(reveal->toolTip(),
              u"VLX has not matched this file to one in your library, so it does not know where it "
              u"is on this machine"_s);
    QPushButton* copyPath = buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Copy path"_s);
    ASSERT_NE(copyPath, nullptr);
    EXPECT_EQ(copyPath->toolTip(), u"Copy the server's path"_s);
    copyPath->click();
    // The path replaces the title copied earlier, so this cannot pass on an old clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), kRoninPath);
}

// A re-audit of one server has to replace that server's issues and leave the stored ones of the
// others alone.
TEST_F(MatchCheckerViewTest, ReCheckingOneServerKeepsTheOtherServersIssues) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    // Den's Ronin now carries id 8195, the one the library expects, so its wrong match should
    // vanish on the next check.
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 8195));
    jellyfin.answerHtmlWith(500);  // Attic is not asked
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Without this, the search could return a button of a replaced block that is only
            // waiting for deletion.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return view->findChild<QPushButton*>(u"recheckServer-Den"_s) != nullptr;
        },
        5000));
    view->findChild<QPushButton*>(u"recheckServer-Den"_s)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Den re-audited"_s); }, 20000));
    // Of the four deliberate mismatches three must remain: Den's other two and Attic's, which was
    // not read again.
    std::set<IssueKey> left = deliberateMismatches();
    // An issue is identified by server, path and kind together, so the same path on another server
    // would be a different entry.
    left.erase({u"Den"_s, kRoninPath, u"wrong_match"_s});
    EXPECT_EQ(keysOf(checker->state().issues), left);
}

// Of the four issues three can be fixed; zzqx.mkv has no local ids and is left out, which is why
// the question speaks of 3 items.
TEST_F(MatchCheckerViewTest, AutoFixAllFixesEveryFixableIssueOnItsServerInOneBatch) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    // Candidates are provided for the two Plex films, and the checks on writes below are limited
    // to those.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    plex.setMatches("103", "tmdb-1538", {{{"guid", "plex://movie/collateral"}, {"name", "Collateral"}}});
    view->fixAllAuditIssues();
    // One question covers the whole batch; asking per issue would give three entries.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0],
              u"Fix all matches on server|This will set the match on your media servers for 3 items using the "
              u"titles VLX detected from the file names.\n\nThis changes metadata on your servers.|Fix 3"_s);
    // Only the start of the title is awaited, so the test does not depend on how many of the three
    // succeeded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const NoticeBar* bar : NoticeHost::of(view.get())->bars())
                if (bar->title().startsWith(u"Fixed "_s)) return true;
            return false;
        },
        30000));
    std::vector<std::string> puts;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") puts.push_back(request.path);
    // One write per film, in the order of the issues.
    EXPECT_EQ(puts, (std::vector<std::string>{"/library/metadata/102/match", "/library/metadata/103/match"}));
    // Each change is also written to the track record, whose batch id ties the entries of one run
    // together.
    auto entries = database->run([](DbSession& session) {
        return session.select<TrackRecordEntries>("SELECT * FROM track_record_entries ORDER BY id");
    });
    ASSERT_TRUE(entries);
    // The two Plex films give at least two entries; with fewer, the comparison of batch ids below
    // would prove nothing.
    ASSERT_GE(entries->size(), 2u);
    EXPECT_TRUE(entries->front().batchId);
    // A separate id per entry would split the run, so all must equal the first, which was checked
    // to be set.
    for (const TrackRecordEntry& entry : *entries) EXPECT_EQ(entry.batchId, entries->front().batchId);
    for (const ServerMatchIssue& issue : checker->state().issues) {
        EXPECT_NE(issue.filePath, kRoninPath);
        EXPECT_NE(issue.filePath, kCollateralPath);
    }
    EXPECT_FALSE(checker->state().fixing);
}

// Folds a section and a whole server independently, then opens both again. The state is kept by
// server and title together, since both servers have a section called "Wrong match".
TEST_F(MatchCheckerViewTest, SectionsAndServerBlocksFoldApartAndOpenAgain) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Fix on Plex"_s); }, 5000));
    // The button is looked up at each call because a fold redraws the list. A failed ASSERT in
    // here leaves the lambda only, not the test.
    const auto toggle = [&](const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* button = view->findChild<QPushButton*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        button->click();
    };
    // Names of the cards that exist at all, hidden ones included, so a fold must remove its cards
    // rather than just hide them.
    const auto cards = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        // "matchIssue-" has 11 characters, so mid(11) keeps the file name: "matchIssue-zzqx.mkv"
        // gives "zzqx.mkv".
        for (const QWidget* card : view->findChildren<QWidget*>(Qt::FindChildrenRecursively))
            if (card->objectName().startsWith(u"matchIssue-"_s)) names << card->objectName().mid(11);
        // Sorted so that the comparison does not depend on the order in which the page builds its
        // cards.
        names.sort();
        return names;
    };
    const QStringList all{u"Collateral.2004.mkv"_s, u"Dark.S01E01.mkv"_s, u"Ronin.1998.mkv"_s, u"zzqx.mkv"_s};
    ASSERT_EQ(cards(), all);

    // Den's "Wrong match" folds alone: Attic's section of the same title stays open.
    toggle(u"auditSectionFold-Den|Wrong match"_s);
    EXPECT_EQ(cards(), (QStringList{u"Collateral.2004.mkv"_s, u"Dark.S01E01.mkv"_s, u"zzqx.mkv"_s}));
    // One header for each server: folding Den's section takes the card away but not the line that
    // opens it again.
    EXPECT_EQ(shownTexts().count(u"Wrong match (1)"_s), 2) << "a folded section lost its header";

    toggle(u"auditServerFold-Attic"_s);
    EXPECT_EQ(cards(), (QStringList{u"Collateral.2004.mkv"_s, u"zzqx.mkv"_s})) << "Attic's episode stayed";
    EXPECT_TRUE(shownTexts().contains(u"Attic  (1)"_s));
    // The count falls from 2 to 1 because Attic's section header goes with its server; the one
    // left belongs to Den's section, which is still folded.
    EXPECT_EQ(shownTexts().count(u"Wrong match (1)"_s), 1) << "a folded server still showed its sections";

    // Opened in the same order as they were folded, to show that neither fold depends on the other
    // being undone first.
    toggle(u"auditSectionFold-Den|Wrong match"_s);
    toggle(u"auditServerFold-Attic"_s);
    EXPECT_EQ(cards(), all);
}

// Compares widths instead of fixed pixel counts, so the test holds for whatever font and style the
// machine uses.
TEST_F(MatchCheckerViewTest, AFoldToggleIsDrawnAsWideAsItsGlyphNotAsAWordedButton) {
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
    // Requires real visibility, because a button that was never shown has no meaningful width.
    const auto shown = [&](const QString& name) {
        auto* button = view->findChild<QPushButton*>(name);
        return button && button->isVisible() ? button : nullptr;
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(u"auditServerFold-Attic"_s) && shown(u"recheckServer-Attic"_s); }, 5000));
    // Serves as the measure of a button with words. No events are delivered between here and the
    // end of the loop, so the pointer stays valid.
    const QPushButton* recheck = shown(u"recheckServer-Attic"_s);
    for (const QString& name : {u"auditServerFold-Attic"_s, u"auditSectionFold-Den|Wrong match"_s}) {
        const QPushButton* fold = shown(name);
        ASSERT_NE(fold, nullptr) << name.toStdString();
        EXPECT_LT(fold->width(), recheck->width()) << name.toStdString();
        // Must be wider than the drawn text itself, or the glyph would be cut; together with the
        // line above this bounds the width from both sides.
        EXPECT_GT(fold->width(), fold->fontMetrics().horizontalAdvance(fold->text())) << name.toStdString();
    }
}

TEST_F(MatchCheckerViewTest, TheMediaFilterShowsFilmsOrEpisodesWithTheirCounts) {
    // Only film issues: the Jellyfin episode is matched right.
    jellyfin.setLibraryItems("lib1", {});
    // With Attic's episode gone, Den's three film issues are left, which gives the chips 3, 3 and
    // 0.
    ASSERT_EQ(checker->runAudit(fullRun()).issues, 3);
    // Delivers the redraw that the audit has queued, so that the chips carry the new counts.
    QCoreApplication::sendPostedEvents();
    // The row is rebuilt on every change, so its chips are read afresh each time.
    const auto chip = [this](int index) {
        // Index 0 is "All", 1 is "Movies" and 2 is "TV".
        auto* filters = view->findChild<ChoiceChipStrip*>(u"mediaFilters"_s);
        EXPECT_NE(filters, nullptr);
        return filters->chips().at(static_cast<std::size_t>(index));
    };
    EXPECT_EQ(chip(0)->text(), u"All (3)"_s);
    EXPECT_EQ(chip(1)->text(), u"Movies (3)"_s);
    EXPECT_EQ(chip(2)->text(), u"TV (0)"_s);
    EXPECT_TRUE(chip(0)->isSelected());
    chip(2)->click();
    // Read from the row built after the click, so the choice must outlive the rebuild and not just
    // colour the old chip.
    EXPECT_TRUE(chip(2)->isSelected());
    // The list is empty because of the filter and not because nothing was found, so the text has
    // to point back to "All".
    const QStringList texts = shownTexts();
    EXPECT_TRUE(texts.contains(u"No TV issues"_s));
    EXPECT_TRUE(texts.contains(
        u"No flagged tv for the current filter. Switch the filter back to \"All\" to see every issue."_s));
    chip(1)->click();
    EXPECT_TRUE(shownTexts().contains(u"Ronin.1998.mkv"_s));
}

// The pull goes the other way from a fix: the library row takes the server's id, here 949 in place
// of 5.
TEST_F(MatchCheckerViewTest, PullFromServersTellsHowManyRowsTookTheServersMatch) {
    renameLibraryFilm(kHeatPath, "Heat", 5);  // the server says 949
    QCoreApplication::sendPostedEvents();
    // Starts with some button so that the pointer is not null; if no text matches, the ASSERT
    // after the loop fails on the text instead of crashing.
    auto* pull = view->findChild<QPushButton*>();
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == u"Pull from servers"_s) pull = button;
    ASSERT_EQ(pull->text(), u"Pull from servers"_s);
    pull->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Pulled 1 match change from your servers"_s); }, 20000));
    // The first pull stored the change, so a second one finds nothing to do. Reporting another
    // change here would mean that the row was not saved.
    pull->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Your library already matches your servers"_s); }, 20000));
}

// Episodes of one show share a match that is held by the show, so one write to the show settles
// all of them.
TEST_F(MatchCheckerViewTest, AShowWithMoreThanThreeIssuesFoldsAndIsFixedWithOneChange) {
    // Four episodes in two seasons, none matched on the server.
    std::vector<Json> episodes;
    for (const auto& [season, number] : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
        // Gives each episode its own key: season 2, episode 1 becomes 300 + 20 + 1 = 321.
        const std::string key = std::to_string(300 + season * 10 + number);
        // Both places marked %1 take the season, so season 2, episode 1 lies in "Season 02" and is
        // named "S02E01".
        const QString path = QStringLiteral("/media/tv/Agents of SHIELD/Season 0%1/Agents.of.SHIELD.S0%1E0%2.mkv")
                                 .arg(season)
                                 .arg(number);
        // grandparentRatingKey leads from the episode to the show, 200, which is the item the fix
        // has to change.
        Json episode{{"ratingKey", key},
                     {"type", "episode"},
                     {"title", "Part"},
                     {"grandparentTitle", "Marvel's Agents of S.H.I.E.L.D."},
                     {"grandparentRatingKey", "200"},
                     {"parentIndex", season},
                     {"index", number},
                     {"Media", Json::array({{{"Part", Json::array({{{"file", path.toStdString()}}})}}})}};
        // The same episode is offered by its own address as well as in the section list, so both
        // ways of reading it agree.
        plex.setContainer("/library/metadata/" + key, {{"Metadata", Json::array({episode})}});
        episodes.push_back(episode);
        if (season == 2) saveEpisode(path, "Agents of SHIELD", 263365);  // season 1 is saved already
    }
    plex.setSection("2", {{{"ratingKey", "200"}, {"type", "show"}, {"title", "Marvel's Agents of S.H.I.E.L.D."}}},
                    episodes);
    // Candidates are set for the show, 200, and for none of the episodes.
    plex.setMatches("200", "tvdb-263365", {{{"guid", "plex://show/shield"}, {"name", "Agents of SHIELD"}}});
    checker->runAudit(fullRun());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(shownTexts().contains(u"4 need a fix"_s));
    // Looked up anew at each use, as folding the group redraws it and would leave an earlier
    // pointer dangling.
    auto fixButton = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChild<QPushButton*>(u"server-issue-group-fix-Agents of SHIELD"_s);
    };
    ASSERT_NE(fixButton(), nullptr);
    EXPECT_EQ(fixButton()->text(), u"Fix Agents of SHIELD on Plex"_s);
    EXPECT_TRUE(shownTexts().contains(u"Agents.of.SHIELD.S02E02.mkv"_s));
    // Folding hides the episode rows, while the group's fix button has to stay reachable for the
    // click that follows.
    view->findChild<QPushButton*>(u"server-issue-group-toggle-Agents of SHIELD"_s)->click();
    EXPECT_FALSE(shownTexts().contains(u"Agents.of.SHIELD.S02E02.mkv"_s));

    fixButton()->click();
    // A single question for the group, which names all four items.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(
        asked[0].startsWith(u"Fix Agents of SHIELD on server|This will set the match on your media servers "
                            u"for 4 items of Agents of SHIELD using"_s))
        << asked[0].toStdString();
    // The notice counts issues settled, not requests sent: 4 of 4 here, against the single write
    // checked below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Fixed 4 of 4 on servers"_s); }, 30000));
    std::vector<std::string> puts;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") puts.push_back(request.path);
    EXPECT_EQ(puts, std::vector<std::string>{"/library/metadata/200/match"});
}

TEST_F(MatchCheckerViewTest, TheDailySwitchIsTheJobsAndDeepVerifyNeedsOnlineMode) {
    // Any check box will do as a start, so the text comparison after the loop can be made without
    // a null pointer.
    auto* daily = view->findChild<QCheckBox*>();
    for (QCheckBox* box : view->findChildren<QCheckBox*>())
        if (box->text() == u"Run automatically (daily)"_s) daily = box;
    ASSERT_EQ(daily->text(), u"Run automatically (daily)"_s);
    EXPECT_TRUE(daily->isChecked());
    // The switch starts on, so one click turns it off.
    daily->click();
    // The click must reach the setting the background job itself reads; the line after asks the
    // job's own function to confirm it.
    EXPECT_EQ(settings->getBool(u"vlx_bg_job_server_audit_enabled"_s), false);
    EXPECT_FALSE(serverAuditJobEnabled(*settings));

    QCheckBox* deep = nullptr;
    for (QCheckBox* box : view->findChildren<QCheckBox*>())
        if (box->text() == u"Deep verify"_s) deep = box;
    ASSERT_NE(deep, nullptr);
    EXPECT_TRUE(deep->isEnabled());
    deep->click();
    // The checker holds the option, so the test waits for its state and not for the look of the
    // box.
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker->state().deepVerify; }, 5000));
    writeUseOnlineMode(*settings, false);
    checker->setFixing(false);  // any change of the state redraws the page
    // The same pointer is polled across the redraw, so the box has to be updated in place and not
    // replaced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !deep->isEnabled(); }, 5000));
    EXPECT_TRUE(shownTexts().contains(u"needs Online Mode"_s));
}

// Issues are joined when they share both the server's show and the local TVDB id; a difference in
// either keeps them apart.
TEST(MatchCheckerFixRuns, EpisodesOfOnePlexShowWithTheSameLocalMatchAreOneGroup) {
    // The guid doubles as the file path, which gives each issue a distinct, readable name. A
    // season is set for episodes only and is what marks them as such.
    const auto issueOf = [](const char* server, const char* type, const char* guid, std::optional<qint64> tvdb,
                            bool tv) {
        ServerMatchIssue issue;
        issue.serverName = QString::fromLatin1(server);
        issue.serverType = QString::fromLatin1(type);
        issue.filePath = QString::fromLatin1(guid);
        issue.serverGuid = QString::fromLatin1(guid);
        issue.localTvdbId = tvdb;
        if (tv) issue.localSeason = 1;
        return issue;
    };
    // The members of the expected pair, e1 and e2, are deliberately not neighbours: the film
    // between them must neither split the group nor join it.
    const std::vector<ServerMatchIssue> issues{
        issueOf("Den", "plex", "e1", 81189, true),       issueOf("Den", "plex", "film", std::nullopt, false),
        issueOf("Den", "plex", "e2", 81189, true),       issueOf("Den", "plex", "e3", 81190, true),
        issueOf("Attic", "jellyfin", "j1", 81189, true), issueOf("Den", "plex", "other-show", 81189, true)};
    QStringList asked;
    // Stands in for the server lookup that finds an episode's show, and records for which issues
    // it was needed.
    const auto groups = groupIssuesForFix(issues, [&](const ServerMatchIssue& issue) -> std::optional<QString> {
        asked << *issue.serverGuid;
        return *issue.serverGuid == u"other-show" ? u"500"_s : u"400"_s;
    });
    QStringList shown;
    for (const IssueFixGroup& group : groups) {
        QStringList members;
        for (const ServerMatchIssue& issue : group.issues) members << *issue.serverGuid;
        shown << members.join(u'+');
    }
    // e3 has the same show, 400, but the local id 81190 instead of 81189. "other-show" has the
    // same local id but the show 500. Groups stand in the order of their first member.
    EXPECT_EQ(shown, (QStringList{u"e1+e2"_s, u"film"_s, u"e3"_s, u"j1"_s, u"other-show"_s}));
    // The film and the Jellyfin issue are missing here: neither can be part of a Plex show, so no
    // lookup is spent on them.
    EXPECT_EQ(asked, (QStringList{u"e1"_s, u"e2"_s, u"e3"_s, u"other-show"_s}));
}

// Pins down where the unit changes and how each one rounds.
TEST(MatchCheckerFixRuns, DurationsAreToldInMillisecondsSecondsOrMinutes) {
    using std::chrono::microseconds;
    // Milliseconds are cut off and not rounded: 999.999 ms stays 999 and never reads "1000 ms".
    EXPECT_EQ(formatFixDuration(microseconds(999'999)), u"999 ms"_s);
    // Seconds are rounded to one decimal, so 1.25 becomes 1.3.
    EXPECT_EQ(formatFixDuration(microseconds(1'250'000)), u"1.3 s"_s);
    EXPECT_EQ(formatFixDuration(microseconds(59'940'000)), u"59.9 s"_s);
    // From minutes on, whole seconds are enough: 125 s is 2 * 60 + 5.
    EXPECT_EQ(formatFixDuration(microseconds(125'000'000)), u"2 min 5 s"_s);
    FixTiming timing;
    // With no change made yet the average is zero, so there is no division by a count of zero.
    EXPECT_EQ(timing.averagePerChange(), microseconds(0));
    timing.serverTime = microseconds(3'000'000);
    timing.recordTime = microseconds(1'000'000);
    timing.changes = 2;
    // Server and record time together: (3 s + 1 s) / 2 changes = 2 s.
    EXPECT_EQ(timing.averagePerChange(), microseconds(2'000'000));
    // The wait counts the server's share alone: 3 s / 2 changes = 1.5 s.
    EXPECT_EQ(timing.averageWait(), microseconds(1'500'000));
}

TEST(MatchCheckerTexts, SummaryProgressAndAutoRunLabels) {
    // A count of zero drops the part about skipped items, and a single item is not put in the
    // plural.
    EXPECT_EQ(auditSummaryText(1, 0), u"Audited 1 item"_s);
    EXPECT_EQ(auditSummaryText(9, 2), u"Audited 9 items · 2 skipped (no file path to check)"_s);
    MatchCheckerState state;
    // As long as the total is zero there is nothing to count against, so the text speaks of
    // reading the list, with a general word for a server not yet named.
    EXPECT_EQ(auditProgressText(state), u"Reading the list from your server…"_s);
    state.progressLabel = u"Den"_s;
    EXPECT_EQ(auditProgressText(state), u"Reading the list from Den…"_s);
    state.progressDone = 3;
    state.progressTotal = 9;
    // A known total turns the same state into a count, and the server's name moves to the end.
    EXPECT_EQ(auditProgressText(state), u"3 of 9 checked  ·  Den"_s);
    const QDateTime now(QDate(2026, 5, 2), QTime(12, 0));
    EXPECT_EQ(autoRunLabel(std::nullopt, now), u"Has not run automatically yet"_s);
    EXPECT_EQ(autoRunLabel(now.addSecs(-59 * 60), now), u"Last automatic run: 59m ago"_s);
    // Ages are rounded down: 23 hours and 59 minutes is still "23h", and only a full 24 hours
    // becomes "1d".
    EXPECT_EQ(autoRunLabel(now.addSecs(-(23 * 60 + 59) * 60), now), u"Last automatic run: 23h ago"_s);
    EXPECT_EQ(autoRunLabel(now.addSecs(-24 * 3600), now), u"Last automatic run: 1d ago"_s);
}

TEST(MatchCheckerTexts, AnIssuesServerPageIsLinkedOnlyWithItsItemAndServerKnown) {
    // Plex links are built from a machine identifier and the others from the server's saved
    // address, hence two maps, both keyed by server name.
    const QMap<QString, QString> machines{{u"Den"_s, u"machine-1"_s}};
    // Attic's address has spaces around it and two slashes at its end; both must be trimmed, or
    // the link would hold a doubled slash.
    const QMap<QString, QString> bases{{u"Attic"_s, u" http://192.168.1.5:8096// "_s}, {u"Loft"_s, u"http://loft"_s}};
    // An empty address and label mean that no link is expected.
    struct Case {
        QString type, server, guid, address, label;
    };
    // Ids are escaped before they go into the link: the space in "10 1" becomes %20 and the slash
    // in "a/b" becomes %2F. The last four rows each break one condition, the final one by a server
    // type that has no item page.
    for (const Case& c : std::vector<Case>{
             {u"plex"_s, u"Den"_s, u"10 1"_s,
              u"https://app.plex.tv/desktop/#!/server/machine-1/details?key=%2Flibrary%2Fmetadata%2F10%201"_s,
              u"Watch in Plex"_s},
             {u"jellyfin"_s, u"Attic"_s, u"a/b"_s, u"http://192.168.1.5:8096/web/#/details?id=a%2Fb"_s,
              u"View in Jellyfin"_s},
             {u"emby"_s, u"Loft"_s, u"77"_s, u"http://loft/web/#/details?id=77"_s, u"View in Emby"_s},
             {u"plex"_s, u"Attic"_s, u"101"_s, {}, {}},    // no machine identifier
             {u"jellyfin"_s, u"Den"_s, u"101"_s, {}, {}},  // no saved address
             {u"emby"_s, u"Loft"_s, {}, {}, {}},           // no item id
             {u"tautulli"_s, u"Loft"_s, u"5"_s, {}, {}},
         }) {
        ServerMatchIssue issue;
        issue.serverType = c.type;
        issue.serverName = c.server;
        // A null guid leaves the optional unset, which is the case of an issue without an item id.
        if (!c.guid.isNull()) issue.serverGuid = c.guid;
        const auto link = issueWebLink(issue, machines, bases);
        // A missing link is compared as an empty string, so one check serves both kinds of case.
        EXPECT_EQ(link ? link->address : QString(), c.address) << c.type.toStdString() << " " << c.server.toStdString();
        EXPECT_EQ(link ? link->label : QString(), c.label) << c.type.toStdString();
    }
    EXPECT_EQ(issueKindBadge(u"no_match_manual"_s).label, u"Needs attention"_s);
    EXPECT_EQ(issueKindBadge(u"wrong_match"_s).colour, IssueKindColour::error);
    // A kind without a label of its own is made readable from its key: underscores part the words,
    // a double one gives a single space, and each word gets a capital.
    EXPECT_EQ(issueKindBadge(u"odd__kind"_s).label, u"Odd Kind"_s);
}

TEST(MatchCheckerTexts, AWatchedScanEndsWithTheReauditsNotice) {
    // No error text means that the re-audit went through: the title says it all and the body stays
    // empty.
    const ScanRecheckNotice done = scanRecheckNotice(u"Den"_s, std::nullopt);
    EXPECT_EQ(done.title, u"Den scan finished — re-audited"_s);
    EXPECT_FALSE(done.warning);
    EXPECT_TRUE(done.body.isEmpty());
    // The title is the same as after success, so the warning flag and the body carry the failure.
    // Of the four lines of error text the first three are kept, which holds the notice to a
    // bounded height.
    const ScanRecheckNotice failed = scanRecheckNotice(u"Den"_s, u"one\ntwo\nthree\nfour"_s);
    EXPECT_EQ(failed.title, u"Den scan finished — re-audited"_s);
    EXPECT_TRUE(failed.warning);
    EXPECT_EQ(failed.body,
              u"The re-check after the scan did not finish. Run the check again to see the latest "
              u"results.\none\ntwo\nthree"_s);
}

// Changes one state step by step, so each check depends on the fields set before it.
TEST(MatchCheckerTexts, EmptyListsSayWhetherAnAuditRanAndWhatItSkipped) {
    MatchCheckerState state;
    // A fresh state has no results, so the text invites to an audit instead of reporting one that
    // found nothing.
    EXPECT_EQ(auditListEmptyState(state)->title, u"Audit your servers' matches"_s);
    state.hasAuditResults = true;
    state.auditedCount = 5;
    state.skippedNoPathCount = 3;
    // The skipped items are mentioned because they were not checked; silence would make the result
    // look more complete than it is.
    EXPECT_EQ(auditListEmptyState(state)->text, u"Looked at 5 item(s). 3 had no file path to check by name."_s);
    state.skippedNoPathCount = 0;
    state.onlineChecksSkipped = true;
    // Skipped online checks add a paragraph of their own after the usual text, hence the blank
    // line in the expected start.
    EXPECT_TRUE(auditListEmptyState(state)->text.startsWith(u"Every server item lines up with its file name.\n\n"_s));
    state.issues.push_back(ServerMatchIssue{});
    // As soon as there is one issue, there is no empty state to show.
    EXPECT_FALSE(auditListEmptyState(state));

    // An audit that read no server speaks of the servers, not of their items.
    state.issues.clear();
    state.auditedCount = 0;
    state.onlineChecksSkipped = false;
    state.savedServers = 0;
    state.auditedServers = 0;
    // No server is saved at all, so the text leads to the settings where one is added.
    EXPECT_EQ(auditListEmptyState(state)->title, u"No server connected"_s);
    EXPECT_TRUE(auditListEmptyState(state)->text.contains(u"Settings → Server Integrations"_s));
    state.savedServers = 2;
    // Two servers are saved but none was audited, which is a failure to read and not a missing
    // setup.
    EXPECT_EQ(auditListEmptyState(state)->title, u"No server could be read"_s);
}

}  // namespace
}  // namespace vlx::match_audit::test

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

// Walks one list through its whole life: scan, fix of one row, ignoring the other and taking that
// back. The steps build on each other, as the second half needs the single row that the fix
// leaves.
TEST_F(MatchCheckerDisagreeTest, TheDisagreeModeScansListsFixesOnTheServerAndIgnores) {
    auto* mode = view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s);
    ASSERT_NE(mode, nullptr);
    mode->click();
    // The mode belongs to the checker's state and not to the page alone, so the click must have
    // changed it there.
    EXPECT_EQ(checker->state().mode, CheckerMode::vsLocal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(u"No match issues detected"_s); }, 5000));
    QPushButton* scan = nullptr;
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (button->text() == u"Scan servers"_s && button->isVisible()) scan = button;
    ASSERT_NE(scan, nullptr);
    scan->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Scan finished: 2 new issues"_s); }, 20000));
    // The notice reports the scan, while the list is filled on its own; the rows are needed below,
    // so both are awaited.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 2; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shownTexts().contains(
                u"✓ 5 files agree with Plex. The 2 below do not; each says what to do about it."_s);
        },
        5000));
    EXPECT_TRUE(shownTexts().contains(u"Different titles"_s));

    // Ronin: Den has another film; the library's is sent there only.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    // The value is taken without a check because two open rows were just awaited.
    const qint64 ronin = *openRowAt(kRoninPath);
    QAction* fix = moreAction(ronin, u"Fix on Plex"_s);
    ASSERT_NE(fix, nullptr);
    fix->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Match fixed on Plex server"_s); }, 20000));
    // The "stored|" prefix shows that the question for stored issues was asked, not the one for
    // audit cards.
    EXPECT_EQ(asked, QStringList{u"stored|"_s + kRoninPath});
    std::vector<std::string> puts;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") puts.push_back(request.path);
    EXPECT_EQ(puts, std::vector<std::string>{"/library/metadata/102/match"});
    for (const auto& request : jellyfin.requests()) EXPECT_NE(request.method, "POST") << request.path;
    // The fixed row leaves by itself, without another scan.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 1; }, 5000));

    // Attic's row is ignored, shows under "Ignored (1)" and comes back.
    const qint64 dark = *openRowAt(kDarkPath);
    // The menu is polled because the list is being redrawn after the fix.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moreAction(dark, u"Ignore"_s) != nullptr; }, 5000));
    moreAction(dark, u"Ignore"_s)->trigger();
    // This pointer is used to the end of the test, so the toggle has to survive every redraw in
    // between.
    auto* toggle = view->findChild<QPushButton*>(u"matchCheckerIgnoredToggle"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toggle->isVisible() && toggle->text() == u"Ignored (1)"_s; }, 5000));
    // An ignored row no longer counts as open, so the main list now reports full agreement.
    EXPECT_TRUE(shownTexts().contains(u"All items match your servers"_s));
    // The message under it gets the height its wrapped lines need.
    const QLabel* message = nullptr;
    for (const QLabel* label : view->findChildren<QLabel*>()) {
        if (label->isVisibleTo(view.get()) && label->text().startsWith(u"Last scan found zero mismatches"_s))
            message = label;
    }
    ASSERT_NE(message, nullptr);
    // Lets the layout settle before the height is measured.
    QCoreApplication::processEvents();
    // A wrapped label needs more height the narrower it is; less than heightForWidth would cut off
    // its last lines.
    EXPECT_GE(message->height(), message->heightForWidth(message->width())) << message->width();
    toggle->click();
    // The ignored row still tells both sides, so a user can judge it without opening it again.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownTexts().contains(u"Jellyfin said \"Lost\", VLX said \"Dark\""_s); }, 5000));
    EXPECT_EQ(toggle->text(), u"Back to the list"_s);
    EXPECT_TRUE(
        shownTexts().contains(u"These stay off the list through later scans. Stop ignoring one and it comes "
                              u"back the next time a scan finds it."_s));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The ignored row keeps the id it had in the open list.
    auto* reopen = view->findChild<QPushButton*>(u"stopIgnoring-"_s + QString::number(dark));
    ASSERT_NE(reopen, nullptr);
    reopen->click();
    // Back in the open list without a scan having been started from the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(u"Nothing is ignored."_s); }, 5000));
    toggle->click();
    // With nothing ignored and the main list on show, the toggle has no purpose and hides.
    EXPECT_FALSE(toggle->isVisible());
    EXPECT_FALSE(checker->state().scanning);
}

// Covers the dialog's preselection, the write to one server and the rescan that follows it.
TEST_F(MatchCheckerDisagreeTest, ThePushReviewSendsTheTickedIssuesToTheirServers) {
    // Den keeps Ronin's title but holds another film's id: a change that can be pushed.
    setPlexFilms(plexFilm("102", "Ronin", kRoninPath, 10001));
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    // Runs directly on the checker, so the issues are stored before the page is asked for them.
    ASSERT_EQ(checker->runMatchScan().issues, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 2; }, 5000));
    QPushButton* review = nullptr;
    // The label contains an ampersand, so it is compared in the form a user sees, not in the raw
    // button text.
    for (QPushButton* button : view->findChildren<QPushButton*>())
        if (shownText(button->text()).startsWith(u"Review & push"_s)) review = button;
    ASSERT_NE(review, nullptr);
    // Ronin and Dark can both be pushed; Dark's titles differ.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownText(review->text()) == u"Review & push (2)"_s; }, 5000));
    review->click();
    // The dialog can be fetched right after the click because opening it does not block.
    auto* dialog = view->findChild<PushReviewDialog*>();
    ASSERT_NE(dialog, nullptr);
    const qint64 ronin = *openRowAt(kRoninPath);
    // Both issues can be pushed, but only Ronin starts ticked: its titles agree and just the id
    // differs. Dark, whose titles differ, is left for the user to decide.
    EXPECT_EQ(dialog->selection().selected, (QSet<qint64>{ronin}));
    auto* push = dialog->findChild<QPushButton*>(u"pushReviewPush"_s);
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->text(), u"Push selected (1)"_s);
    push->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Pushed 1 match to your servers"_s); }, 20000));
    // Sending asks for confirmation as well; only the question's title is compared.
    EXPECT_TRUE(asked.last().startsWith(u"Push matches to servers|"_s)) << asked.last().toStdString();
    std::vector<std::string> puts;
    for (const auto& request : plex.requests())
        if (request.method == "PUT") puts.push_back(request.path);
    EXPECT_EQ(puts, std::vector<std::string>{"/library/metadata/102/match"});
    for (const auto& request : jellyfin.requests()) EXPECT_NE(request.method, "POST") << request.path;
    // Only the server that took the change is asked to rescan ("/refresh"
    // on Plex, "/Library/Refresh" on Jellyfin).
    const auto askedToRescan = [](const auto& requests) {
        // Ignoring case lets one test serve both servers' spellings of the path.
        return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
            return QString::fromStdString(request.path).contains(u"/refresh"_s, Qt::CaseInsensitive);
        });
    };
    EXPECT_TRUE(askedToRescan(plex.requests()));
    // Jellyfin took no change, so a rescan there would be needless work.
    EXPECT_FALSE(askedToRescan(jellyfin.requests()));
    // The pushed issue leaves the dialog; the other stays, unticked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return push->text() == u"Push selected (0)"_s; }, 5000));
    EXPECT_FALSE(push->isEnabled());
    dialog->close();
}

}  // namespace
}  // namespace vlx::match_audit::test

namespace vlx::match_audit::test {
namespace {

using namespace Qt::StringLiterals;

TEST_F(MatchCheckerDisagreeTest, TheDisagreeModeScansAgainWhenShownWithAScanOlderThanFifteenMinutes) {
    // Set while the page is visible; the scan under test is the one that comes with showing it
    // again.
    checker->setMode(CheckerMode::vsLocal);
    const auto reopen = [&] {
        view->hide();
        view->show();
    };
    // Both conditions are read from one copy of the state, so a change between them cannot mix an
    // old and a new one.
    const auto scanned = [&] {
        const MatchCheckerState state = checker->state();
        return !state.scanning && state.lastScanAt.has_value();
    };
    reopen();
    ASSERT_TRUE(QTest::qWaitFor(scanned, 20000)) << "no first scan";
    // Requests still on their way would otherwise be added to the count taken next.
    ASSERT_TRUE(threads.waitForDone());
    const std::size_t afterFirst = plex.requests().size();

    clock.advance(std::chrono::minutes(10));
    reopen();
    ASSERT_TRUE(threads.waitForDone());
    // Ten minutes is below the limit of fifteen, so reopening may not send a single request.
    EXPECT_EQ(plex.requests().size(), afterFirst) << "a scan ten minutes old was run again";

    // The clock now stands 10 + 6 = 16 minutes after the first scan, just past the limit.
    clock.advance(std::chrono::minutes(6));
    reopen();
    // scanned() is already true from the first scan, so the growth in requests is what proves a
    // second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plex.requests().size() > afterFirst && scanned(); }, 20000));
    ASSERT_TRUE(threads.waitForDone());
}

// Den's paths share no folder with the library's, so no file can be paired until the user says
// which server folder stands for the library's.
TEST_F(MatchCheckerDisagreeTest, APathMappingPickedOnTheCardPairsTheServersFilesOnTheNextScan) {
    // Den mounts the films flat under another folder name and holds another
    // film's id for Ronin; nothing else is reported.
    plex.setSection("1", {plexFilm("101", "Heat", u"/data/movies/Heat.1995.mkv"_s, 949),
                          plexFilm("102", "The Score", u"/data/movies/Ronin.1998.mkv"_s, 10001)});
    plex.setSection("2", {});
    // Emptied, like Den's shows above, so that the one issue at the end can only be Ronin's.
    jellyfin.setLibraryItems("lib1", {});
    LibraryRoot root;
    root.path = u"/media/films"_s;
    root.type = StoredRootKind::fromText(u"Movie"_s);
    // The library's side of the mapping; without a root the server's folder would have nothing to
    // be matched with.
    ASSERT_TRUE(saveLibraryRoot(*database, root));

    auto saved = database->run([](DbSession& session) { return allServerConnections(session); });
    ASSERT_TRUE(saved);
    // The card's widgets are named after the id of the connection, which has to be looked up by
    // the server's name.
    qint64 denId = 0;
    for (const ServerConnectionRow& server : *saved)
        if (server.name == u"Den"_s) denId = server.id;
    const QString den = QString::number(denId);

    view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
    view->runMatchScanWithNotices();
    // Looked up each time, since the card is built again on every refresh.
    const auto picker = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return view->findChild<AppComboBox*>(u"pathMappingServerPath-"_s + den);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker() != nullptr && picker()->isVisibleTo(view.get()); }, 20000));
    EXPECT_TRUE(shownTexts().contains(u"Couldn't correlate any server files with your library"_s));
    // The suggestion is the top folder, which is too short here: the films lie one level deeper.
    EXPECT_EQ(picker()->currentText(), u"/data"_s);
    // Qt sends activated for a user's choice and not for a change made in code, so it is emitted
    // by hand. This does not move the box's own index, so the page has to take the choice from the
    // signal.
    Q_EMIT picker()->activated(picker()->findText(u"/data/movies"_s));
    // The page draws itself again on every change of the checker's state;
    // the pick stays.
    view->disagreements()->refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker() != nullptr && picker()->isVisibleTo(view.get()); }, 5000));
    EXPECT_EQ(picker()->currentText(), u"/data/movies"_s);
    // Applying has to save the mapping and start the scan as well; the test does not start a
    // second one itself.
    view->findChild<QPushButton*>(u"pathMappingApply-"_s + den)->click();

    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(u"Scan finished: 1 new issue"_s); }, 20000));
    EXPECT_TRUE(noticeShown(u"Path mapping saved"_s));
    auto row = database->run([&](DbSession& session) { return serverConnectionById(session, denId); });
    ASSERT_TRUE(row && *row);
    // Read back from the database, to show that the choice was stored and not merely used for this
    // scan.
    EXPECT_EQ((*row)->mediaPathPrefix, u"/data/movies"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->disagreements()->openIssues().size() == 1; }, 5000));
    const ServerMatchIssue& ronin = view->disagreements()->openIssues().front();
    // The issue keeps the server's own path, and the library's is held beside it; replacing one
    // with the other would lose what the server calls the file.
    EXPECT_EQ(ronin.filePath, u"/data/movies/Ronin.1998.mkv"_s);
    EXPECT_EQ(ronin.localFilePath, kRoninPath);
    // Files now pair up, so the card has done its job and is gone.
    EXPECT_EQ(view->findChild<PathMappingCard*>(), nullptr);
}

// A single fix whose server answers too late, from the audit list and from
// the disagreements list: a warning that says whether the change was sent.
struct LateFixCase {
    // Also becomes the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Picks the list the fix starts from: the stored disagreements when true, the audit cards when
    // false.
    bool disagreements;
    const char* heldMethod;
    // Decides the stage that gets stuck: "/matches" is the search for candidates, "/match" the
    // write itself. As endings they do not overlap.
    const char* heldPathEnd;
    // The outcome expected from that stage, from which the test derives the warning's text.
    servers::ServerMatchWrite write;
};

// GoogleTest finds this through the type's namespace and prints the name instead of the raw bytes.
void PrintTo(const LateFixCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchCheckerLateFixTest : public MatchCheckerDisagreeTest, public ::testing::WithParamInterface<LateFixCase> {
protected:
    // SetUp passes this to the fixes, so a held answer runs into the limit after 300 ms and the
    // test need not sit out the normal one.
    std::chrono::milliseconds fixLimit() const override { return std::chrono::milliseconds(300); }
};

// Runs the same fix from either list and holds back one answer. What matters is whether the write
// had left by then, because only in that case may the server have changed.
TEST_P(MatchCheckerLateFixTest, AFixWithoutAnAnswerInTimeIsAWarningThatSaysWhetherItWasSent) {
    const LateFixCase& c = GetParam();
    // Needed for the held writes too: without a candidate the fix would never get as far as
    // sending one.
    plex.setMatches("102", "tmdb-8195", {{{"guid", "plex://movie/ronin"}, {"name", "Ronin"}}});
    if (c.disagreements) {
        view->findChild<QPushButton*>(u"matchCheckerModeLocal"_s)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownTexts().contains(u"No match issues detected"_s); }, 5000));
        for (QPushButton* button : view->findChildren<QPushButton*>())
            if (button->text() == u"Scan servers"_s && button->isVisible()) button->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return openRowAt(kRoninPath).has_value(); }, 20000));
        // Held only now, after the scan, so that the scan's own requests are answered normally.
        plex.holdAnswersTo(c.heldMethod, c.heldPathEnd);
        QAction* fix = moreAction(*openRowAt(kRoninPath), u"Fix on Plex"_s);
        ASSERT_NE(fix, nullptr);
        fix->trigger();
    } else {
        ASSERT_EQ(checker->runAudit(fullRun()).issues, 4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Fix on Plex"_s); }, 5000));
        // Likewise placed after the audit and right before the click.
        plex.holdAnswersTo(c.heldMethod, c.heldPathEnd);
        buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Fix on Plex"_s)->click();
    }
    // Built with the same limit as the fix, since the text may name it; a fixed string would break
    // when the limit changes.
    const QString said = unansweredFixText(c.write, fixLimit());
    ASSERT_TRUE(QTest::qWaitFor([&] { return noticeShown(said); }, 20000)) << said.toStdString();
    EXPECT_EQ(noticeSeverity(said), NoticeSeverity::Warning);
    // Saying that a change may have been applied is right only when it was sent. With the search
    // held, the text must not suggest it.
    EXPECT_EQ(said.contains(u"may have been applied"_s), c.write == servers::ServerMatchWrite::unconfirmed);
    // Neither list's success title may appear, whichever list the fix began in.
    EXPECT_FALSE(noticeShown(u"Match set on Plex server"_s));
    EXPECT_FALSE(noticeShown(u"Match fixed on Plex server"_s));
    if (c.disagreements) {
        // The issue has to stay, since nothing confirmed the change; dropping it would hide a
        // mismatch that may still exist.
        EXPECT_TRUE(openRowAt(kRoninPath).has_value()) << "an unanswered fix left the list";
    } else {
        EXPECT_NE(buttonIn(u"matchIssue-Ronin.1998.mkv"_s, u"Fix on Plex"_s), nullptr)
            << "an unanswered fix left the list";
    }
}

// Two lists times two stages make four cases. A held GET means that nothing was written, so
// noAnswer; a held PUT means that the write went out and its result is unknown, so unconfirmed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchCheckerLateFixTest,
    ::testing::Values(LateFixCase{"auditListNotSent", false, "GET", "/matches", servers::ServerMatchWrite::noAnswer},
                      LateFixCase{"auditListSent", false, "PUT", "/match", servers::ServerMatchWrite::unconfirmed},
                      LateFixCase{"disagreementsNotSent", true, "GET", "/matches", servers::ServerMatchWrite::noAnswer},
                      LateFixCase{"disagreementsSent", true, "PUT", "/match", servers::ServerMatchWrite::unconfirmed}),
    [](const ::testing::TestParamInfo<LateFixCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vlx::match_audit::test
