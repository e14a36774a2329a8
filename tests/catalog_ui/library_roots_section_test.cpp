/*
 * Drives the library roots section through button clicks and combo choices, then checks the rows,
 * the notices shown and the rows left in the library database. The answers to dialogs are
 * scripted: a test fills pickedFolders, answeredKinds, removalAnswers or confirmations before the
 * click that uses them, and reads back what was asked. Files and roots are normally laid down
 * before makeSection loads the list, and results that arrive later are awaited with waitForRow,
 * waitForNotice or qWaitFor. Where nothing should happen, flushDeferredWork runs before the check,
 * so that late work would still be caught.
 */
#include "app/catalog/ui/library_roots_section.h"
#include "app/catalog/ui/library_root_row.h"
#include "app/catalog/ui/library_settings_page.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/feature_views.h"
#include "app/ui_kit/offered_action.h"
#include "tests/catalog/qt_printing.h"
#include "tests/catalog/root_queue_hold.h"
#include "tests/catalog_ui/roots_screens_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx::test {
namespace {

class LibraryRootsSectionTest : public RootsScreenTest {
protected:
    // Returns once the list status is loaded, because an empty row list means nothing while
    // loading is still under way. The wait uses EXPECT, since the ASSERT macros return without a
    // value and cannot stand in a function that returns a pointer. A timeout therefore records a
    // failure but still hands back the section.
    LibraryRootsSection* makeSection() {
        auto* section = new LibraryRootsSection(services(), questions());
        show(section);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return section->state().listStatus() == LibraryRootsState::ListStatus::loaded; }, 10000));
        return section;
    }
    // The last of `count` rows, once it is on screen.
    static LibraryRootRow* waitForRow(LibraryRootsSection* section, int count = 1) {
        // The size is compared first, so back() is not reached while the list is too short; count
        // must be at least 1 for that to hold. The match is exact, so extra rows time out as well.
        // A timeout gives null, which callers stop on before they use the row.
        const bool shown = QTest::qWaitFor(
            [&] { return section->rows().size() == count && section->rows().back()->isVisible(); }, 10000);
        return shown ? section->rows().back() : nullptr;
    }
    static void choose(AppComboBox* box, const QString& value) {
        // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the
        // user, so the signal is emitted by hand afterwards. The value is looked up in the item
        // data, not the label; an unknown value gives index -1.
        box->setCurrentIndex(box->findData(value));
        Q_EMIT box->activated(box->currentIndex());
    }
};

TEST_F(LibraryRootsSectionTest, WithoutRootsOnlyTheEmptyPanelShows) {
    LibraryRootsSection* section = makeSection();
    // A widget counts as visible only when its ancestors are shown too, so this also proves that
    // the section is on screen and that the hidden checks below mean something.
    EXPECT_TRUE(section->emptyPanel()->isVisible());
    EXPECT_FALSE(section->scanAllButton()->isVisible());
    EXPECT_FALSE(section->countLabel()->isVisible());
    EXPECT_TRUE(section->addButton()->isVisible());
}

TEST_F(LibraryRootsSectionTest, AddFolderAsksWhatItHoldsThenShowsTheRowAndTheFirstScan) {
    put(QStringLiteral("Shows/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("Shows/Show/Season 1/Show.S01E02.mkv"));
    const QString shows = library() + QStringLiteral("/Shows");
    LibraryRootsSection* section = makeSection();
    // One picked folder and one kind answer, enough for exactly one click on the add button.
    pickedFolders = {shows};
    answeredKinds = {RootKind::Tv};
    QTest::mouseClick(section->addButton(), Qt::LeftButton);

    // Checked straight after the click with no wait: both the picker and the kind question are
    // asked while the click is being handled.
    EXPECT_EQ(pickerTitles, QStringList{QStringLiteral("Select media folder")});
    EXPECT_EQ(kindQuestions, QStringList{shows});
    // The same row pointer is followed from here to the end of the scan, so the row has to be
    // updated in place for the status check below to pass.
    LibraryRootRow* row = waitForRow(section);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->fullText(), QStringLiteral("Shows"));
    EXPECT_EQ(section->countLabel()->text(), QStringLiteral("1 folder managed"));
    EXPECT_TRUE(section->scanAllButton()->isVisible());
    EXPECT_FALSE(section->emptyPanel()->isVisible());
    ASSERT_TRUE(waitForNotice(QStringLiteral("Shows: 2 new items found.")));
    // Awaited separately from the notice, as the row need not have its new text at the moment the
    // notice appears.
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->statusLabel()->fullText() == QStringLiteral("2 new"); }, 10000));

    const std::vector<ShownNotice> shown = notices();
    // An ASSERT, because the entries are indexed next and a short vector would be read out of
    // range.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Added Shows as TV shows. Scanning it now."));
    EXPECT_EQ(shown[0].severity, NoticeSeverity::Info);
    EXPECT_EQ(shown[1].severity, NoticeSeverity::Success);
    // One episode for each of the two files put down at the start.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 2);
}

TEST_F(LibraryRootsSectionTest, AFolderOnANetworkShareIsAddedWithATwentySecondWarning) {
    const QString share = library() + QStringLiteral("/Share");
    put(QStringLiteral("Share/Film (2001)/Film.2001.mkv"));
    // The share is an ordinary folder under library(); listing it here is what makes it count as a
    // network folder.
    networkFolders << share;
    LibraryRootsSection* section = makeSection();
    pickedFolders = {share};
    answeredKinds = {RootKind::Movie};
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Share: 1 new item found.")));
    const std::vector<ShownNotice> shown = notices();
    // The add, the network warning and the scan result, in that order, so the warning sits at
    // index 1.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Added Share as Movies. Scanning it now."));
    EXPECT_EQ(shown[1].title, QStringLiteral("This folder is on a network share"));
    EXPECT_EQ(shown[1].severity, NoticeSeverity::Warning);
    EXPECT_EQ(shown[1].duration, std::chrono::milliseconds(20000));
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("the first scan is a lot of traffic")));
}

TEST_F(LibraryRootsSectionTest, AManagedFolderIsNamedAndAnotherSpellingMeetsTheRefusal) {
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    LibraryRootsSection* section = makeSection();
    ASSERT_NE(waitForRow(section), nullptr);
    // Four clicks use these in order. The first pick is recognised before a kind is asked for, so
    // Tv is left for the second click; the third pick is a cancel and asks nothing; the fourth
    // reaches the empty kind answer.
    pickedFolders = {tv.path, tv.path + QLatin1Char('/'), std::nullopt, library()};
    answeredKinds = {RootKind::Tv, std::nullopt};

    QTest::mouseClick(section->addButton(), Qt::LeftButton);  // the stored path itself
    EXPECT_TRUE(kindQuestions.isEmpty());
    QTest::mouseClick(section->addButton(), Qt::LeftButton);  // the same folder, spelt otherwise
    // With the trailing slash the path no longer equals the stored one, so the kind question is
    // asked and the refusal comes only when the add is tried.
    EXPECT_EQ(kindQuestions, QStringList{tv.path + QLatin1Char('/')});
    ASSERT_TRUE(waitForNotice(QStringLiteral("That folder was not added")));
    QTest::mouseClick(section->addButton(), Qt::LeftButton);  // the picker is cancelled
    QTest::mouseClick(section->addButton(), Qt::LeftButton);  // the kind question is cancelled
    EXPECT_TRUE(flushDeferredWork());

    const std::vector<ShownNotice> shown = notices();
    // Two notices from four clicks: the cancelled picker and the cancelled kind question stay
    // silent.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Folder already managed: TV"));
    EXPECT_EQ(shown[0].severity, NoticeSeverity::Warning);
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("That folder is already a library root.")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots"), 1);
}

TEST_F(LibraryRootsSectionTest, AnAddThatCannotBeSavedSaysSoAndKeepsNothing) {
    // The section has to load its list while the database is open, so closing comes after this and
    // only the add meets the failure.
    LibraryRootsSection* section = makeSection();
    (void)closeLibraryDatabase(database);
    pickedFolders = {library()};
    answeredKinds = {RootKind::Tv};
    QTest::mouseClick(section->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Could not add \"library\"")));
    const ShownNotice failed = notices().back();
    EXPECT_EQ(failed.severity, NoticeSeverity::Error);
    EXPECT_EQ(failed.duration, std::chrono::milliseconds(8000));
    EXPECT_TRUE(failed.text.contains(QStringLiteral("Nothing was added. Try again; if it keeps failing")));
    // The failure is the sole notice, so success was not announced before the save was known to
    // have worked.
    EXPECT_EQ(notices().size(), 1u);
    EXPECT_TRUE(section->rows().isEmpty());
}

TEST_F(LibraryRootsSectionTest, RowShowsTheLiveProgressThenTheSummaryOfTheScan) {
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    LibraryRootsSection* section = makeSection();
    LibraryRootRow* row = waitForRow(section);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->statusLabel()->fullText(), QStringLiteral("nothing new"));

    // The shared scan state, as a scan started anywhere publishes it.
    LibraryScanState& shared = scanner->scanner().state();
    // No scan runs here; the test writes the state itself, which fixes the numbers and the time.
    shared.markStarted(tv.id, clock.now());
    clock.advance(std::chrono::seconds(10));
    shared.setTotal(tv.id, 100, true);
    // 5 is the count found and 10 the files done. Ten files in ten seconds is one second each, so
    // the 90 left need 90 seconds, which the row shows as ~1 min.
    shared.setProgress(tv.id, 5, tv.path + QStringLiteral("/Show/a.mkv"), 10);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->scanningRing()->isVisible(); }, 5000));
    EXPECT_EQ(row->statusLabel()->fullText(), QStringLiteral("5 found \u00b7 10 of 100 \u00b7 ~1 min left"));
    EXPECT_FALSE(row->rescanButton()->isVisible());
    EXPECT_EQ(row->scanningRing()->toolTip(), QStringLiteral("Scanning: ") + tv.path + QStringLiteral("/Show/a.mkv"));
    // One scanning root is enough to disable the button for all of them.
    EXPECT_FALSE(section->scanAllButton()->isEnabled());
    EXPECT_EQ(section->scanAllButton()->text(), QStringLiteral("Scanning..."));
    // A scanning root keeps its kind choice and remove button.
    EXPECT_TRUE(row->kindChoice()->isEnabled());
    EXPECT_TRUE(row->removeButton()->isEnabled());

    // Ended without a summary, so the message given here becomes the status text.
    shared.markEnded(tv.id, std::nullopt, QStringLiteral("Stopped on an error"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->rescanButton()->isVisible(); }, 5000));
    EXPECT_EQ(row->statusLabel()->fullText(), QStringLiteral("Stopped on an error"));
    EXPECT_EQ(row->statusLabel()->toolTip(), QStringLiteral("Stopped on an error"));
    EXPECT_TRUE(section->scanAllButton()->isEnabled());
    EXPECT_EQ(section->scanAllButton()->text(), QStringLiteral("Scan all"));
}

TEST_F(LibraryRootsSectionTest, RescanAndScanAllEndWithTheirNotices) {
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    addScannedRoot(QStringLiteral("Films"), QStringLiteral("Movie"));
    // Put down after the root was scanned, so the rescan is the first to see this file and reports
    // it as new.
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    LibraryRootsSection* section = makeSection();
    ASSERT_NE(waitForRow(section, 2), nullptr);
    EXPECT_EQ(section->countLabel()->text(), QStringLiteral("2 folders managed"));

    // Looked up by id, since with two rows the last one need not be this root.
    QTest::mouseClick(section->rowFor(tv.id)->rescanButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("TV: 1 new item found.")));

    // One film appears under one root and one episode file vanishes from the other; the closing
    // notice adds up both roots, giving 1 new and 1 missing.
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"));
    QFile::remove(library() + QStringLiteral("/TV/Show/Show.S01E01.mkv"));
    QTest::mouseClick(section->scanAllButton(), Qt::LeftButton);
    // The flag is already set when the click returns, before the scans have ended.
    EXPECT_TRUE(section->state().isScanAllRunning());
    ASSERT_TRUE(waitForNotice(QStringLiteral("Scan complete: 1 new item found, 1 now missing")));
    EXPECT_EQ(notices().back().severity, NoticeSeverity::Success);
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->scanAllButton()->isEnabled(); }, 5000));
}

TEST_F(LibraryRootsSectionTest, ARescanThatFailsNamesTheFolderWithTheError) {
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    // The trigger makes every insert into library_episodes fail with this text. It is installed
    // after the root exists and before the rescan, so the new file is what runs into it.
    ASSERT_TRUE(database->run([](DbSession& session) {
        return session.execute("CREATE TRIGGER refuse_episode BEFORE INSERT ON library_episodes "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    }));
    LibraryRootsSection* section = makeSection();
    ASSERT_NE(waitForRow(section), nullptr);
    QTest::mouseClick(section->rowFor(tv.id)->rescanButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForNotice(QStringLiteral("Could not scan TV again")));
    const ShownNotice failed = notices().back();
    EXPECT_EQ(failed.severity, NoticeSeverity::Error);
    EXPECT_TRUE(failed.text.contains(QStringLiteral("The folders you chose are saved. Scan the folder again; if it "
                                                    "keeps failing, copy the details into a support message.")))
        << failed.text.toStdString();
    // The database's own message has to reach the notice, not just the general advice.
    EXPECT_TRUE(failed.text.contains(QStringLiteral("disk full"))) << failed.text.toStdString();
}

TEST_F(LibraryRootsSectionTest, RemovingAsksTheLockThenKeepOrCleanAndShowsRemovingUntilItEnds) {
    // Put down before the root is added, so its first scan imports the episode that the removal
    // later cleans up.
    put(QStringLiteral("TV/Show/Show.S01E01.mkv"));
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    LibraryRootsSection* section = makeSection();
    LibraryRootRow* row = waitForRow(section);
    ASSERT_NE(row, nullptr);

    // The app lock refusing the PIN or password: nothing is asked or removed.
    lockAllows = false;
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    EXPECT_EQ(lockQuestions, 1);
    EXPECT_TRUE(askedQuestions.empty()) << "a refused PIN asks no question";
    EXPECT_FALSE(section->state().isRemoving(tv.id));
    // A removal queued in spite of the refusal would run here and change the count below.
    EXPECT_TRUE(flushDeferredWork());
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 1);
    lockAllows = true;

    // An empty answer stands for closing the question; the lock is asked again on this click,
    // before the question.
    removalAnswers = {std::nullopt};
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    EXPECT_EQ(lockQuestions, 2);
    ASSERT_EQ(askedQuestions.size(), 1u);
    EXPECT_EQ(askedQuestions[0].title, QStringLiteral("Remove library folder?"));
    EXPECT_TRUE(askedQuestions[0].text.startsWith(QStringLiteral("Remove \"") + tv.path + QStringLiteral("\" from")));
    EXPECT_EQ(askedQuestions[0].secondLabel, QStringLiteral("Keep items"));
    EXPECT_EQ(askedQuestions[0].primaryLabel, QStringLiteral("Remove items"));
    EXPECT_FALSE(section->state().isRemoving(tv.id));

    // A kind change of the same root holds the root's queue for a while.
    RootQueueHold other(queue, tv.id);
    removalAnswers = {RemovalAnswer::clean};
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    EXPECT_TRUE(row->removingMark()->isVisible());
    EXPECT_FALSE(row->removeButton()->isVisible());
    EXPECT_FALSE(row->kindChoice()->isEnabled());
    EXPECT_FALSE(row->rescanButton()->isEnabled());
    other.release();
    ASSERT_TRUE(waitForNotice(QStringLiteral("Folder removed \u2014 1 imported item cleaned up")));
    // Just the completed removal refreshes the providers; the refused and the cancelled attempts
    // did not.
    EXPECT_EQ(providerRefreshes, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section->rows().isEmpty(); }, 10000));
    EXPECT_TRUE(section->emptyPanel()->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 0);
}

TEST_F(LibraryRootsSectionTest, WithoutTheLockQuestionBothRootScreensShowRemovingUnavailable) {
    const LibraryRoot tv = addScannedRoot(QStringLiteral("TV"), QStringLiteral("TV"));
    // A copy with one callback taken out, handed to both screens so that they are tested under the
    // same condition.
    LibraryRootQuestions unlocked = questions();
    unlocked.authorizeRemoval = nullptr;
    auto* section = new LibraryRootsSection(services(), unlocked);
    show(section);
    LibraryRootRow* row = waitForRow(section);
    ASSERT_NE(row, nullptr);
    auto* page = new LibrarySettingsPage(services(), unlocked, *settings);
    show(page);
    // The card lookup gives null until the page has listed its roots, and the loop below
    // dereferences it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->cardFor(tv.id) != nullptr; }, 10000));
    for (QToolButton* remove : {row->removeButton(), page->cardFor(tv.id)->removeButton()}) {
        EXPECT_FALSE(remove->isEnabled());
        EXPECT_TRUE(OfferedAction::shownUnavailable(*remove));
        EXPECT_TRUE(remove->toolTip().contains(notInThisBuildReason()));
    }
}

TEST_F(LibraryRootsSectionTest, MakingARootHomeMediaAsksFirstWhenItsFilmsWouldMove) {
    put(QStringLiteral("Clips/Heat (1995)/Heat.1995.mkv"));
    const LibraryRoot clips = addScannedRoot(QStringLiteral("Clips"), QStringLiteral("Movie"));
    // The question depends on there being a film to move, so the import is confirmed first.
    ASSERT_EQ(count("SELECT COUNT(*) FROM library_movies"), 1);
    LibraryRootsSection* section = makeSection();
    LibraryRootRow* row = waitForRow(section);
    ASSERT_NE(row, nullptr);

    choose(row->kindChoice(), QStringLiteral("Movie"));  // the stored kind: nothing to do
    EXPECT_TRUE(flushDeferredWork());
    EXPECT_TRUE(askedQuestions.empty());

    confirmations = {false};
    choose(row->kindChoice(), QStringLiteral("Home"));
    // Awaited, unlike the removal question, because it need not be asked by the time the choice
    // returns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return askedQuestions.size() == 1; }, 10000));
    EXPECT_EQ(askedQuestions[0].title, QStringLiteral("Make \"Clips\" a Home media library root?"));
    EXPECT_TRUE(askedQuestions[0].text.startsWith(QStringLiteral("1 film in this library root will move out")));
    EXPECT_EQ(askedQuestions[0].primaryLabel, QStringLiteral("Move to Home media"));
    // After a refusal the box goes back to the stored kind, although choose had already moved it
    // to Home.
    EXPECT_EQ(row->kindChoice()->currentData().toString(), QStringLiteral("Movie"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE type = 'Home'"), 0);

    confirmations = {true};
    // Still zero after the refused change, so the single refresh checked below belongs to the
    // accepted one.
    EXPECT_EQ(providerRefreshes, 0);
    choose(row->kindChoice(), QStringLiteral("Home"));
    ASSERT_TRUE(waitForNotice(QStringLiteral("Clips is now Home media")));
    EXPECT_EQ(providerRefreshes, 1);
    const ShownNotice changed = notices().back();
    EXPECT_EQ(changed.severity, NoticeSeverity::Success);
    EXPECT_TRUE(changed.text.contains(QStringLiteral("Moved to Home media, with their matches kept: 1 film.")));
    // The film now counts as a media item.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE type = 'Home'"), 1);
    // The local copy was taken before the change and keeps the old kind; the new one is in the
    // database.
    EXPECT_EQ(clips.type.text(), QStringLiteral("Movie"));
}

TEST_F(LibraryRootsSectionTest, AnOlderMixedRootKeepsItsStoredValue) {
    const LibraryRoot all = addScannedRoot(QStringLiteral("Everything"), QStringLiteral("All"));
    LibraryRootsSection* section = makeSection();
    LibraryRootRow* row = waitForRow(section);
    ASSERT_NE(row, nullptr);
    AppComboBox* kind = row->kindChoice();
    EXPECT_EQ(kind->currentText(), QStringLiteral("Mixed"));
    // The label and the stored value differ for this kind: Mixed is shown, All is kept.
    EXPECT_EQ(kind->currentData().toString(), QStringLiteral("All"));
    // Choosing the value already stored must start no change and show no notice.
    choose(kind, QStringLiteral("All"));
    EXPECT_TRUE(flushDeferredWork());
    EXPECT_FALSE(section->state().isChangingKind(all.id));
    EXPECT_TRUE(notices().empty());
}

}  // namespace
}  // namespace vlx::test
