/*
 * Drives the library pages inside a real shell window and checks the widgets, the database and the
 * stored settings after each step. A test seeds the database, opens the home shell through the
 * fixture, clicks its way to a page, then waits in an event loop, because pages load and services
 * answer after the click returns. Folder and kind questions are answered from `pickedFolders` and
 * `answeredKinds`, which must be filled before the click that asks. The credential gate is
 * installed outside the fixture, so a test that replaces it puts an empty one back before it can
 * return.
 */
#include "app/catalog/maintenance/smart_purge.h"
#include "app/catalog/storage/storage_health_controller.h"
#include "app/catalog/ui/corvanta_settings_page.h"
#include "app/catalog/ui/empty_library_view.h"
#include "app/catalog/ui/library_entry_removal.h"
#include "app/catalog/ui/library_root_row.h"
#include "app/catalog/ui/library_roots_section.h"
#include "app/catalog/ui/library_settings_page.h"
#include "app/catalog/ui/remove_or_delete_dialog.h"
#include "app/catalog/ui/root_question_dialog.h"
#include "app/catalog/ui/scan_exclusions_section.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/media/ui/audio/audio_quality_settings_section.h"
#include "app/servers/ui/corvanta_server_section.h"
#include "app/shell/shell_page_provider.h"
#include "app/shell/ui/app_shell.h"
#include "app/shell/ui/coach_tip_host.h"
#include "app/shell/ui/first_screen_gate.h"
#include "app/shell/ui/settings_shell.h"
#include "app/storage_hub/ui/corvanta_backups_section.h"
#include "app/storage_hub/ui/corvanta_hub.h"
#include "app/trash/ui/cleanup/delete_credential.h"
#include "app/ui_kit/choice_controls.h"
#include "app/ui_kit/elided_label.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/settings_blocks.h"
#include "tests/shell_ui/shell_ui_fixture.h"
#include "tests/support/fixtures.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class LibraryScreensTest : public vlx::test::ShellUiFixture {
protected:
    // Onboarding is completed first so that the first-screen gate lets the home shell through. If
    // it shows another screen the cast gives null, which is why callers assert on the result
    // before using it.
    vlx::AppShell* showHomeShell() {
        completeOnboarding();
        gate = new vlx::FirstScreenGate(*shell, screens());
        showInWindow(gate);
        return qobject_cast<vlx::AppShell*>(gate->currentScreen());
    }
    // Hides the base fixture's member of the same name, which is the background work gate; a test
    // that needs that one has to write `ShellUiFixture::gate`.
    vlx::FirstScreenGate* gate = nullptr;
};

TEST_F(LibraryScreensTest, LibraryRootsButtonOpensTheCorvantaPageUntilBack) {
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    // Kept so that the end of the test can check that Back returns to this same widget, not to a
    // newly built one.
    QWidget* homeView = home->currentPage();
    EXPECT_EQ(home->libraryRootsButton()->text(), QStringLiteral("Library roots"));
    QTest::mouseClick(home->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(home->currentPage(), page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));

    // The page asks for folders the way the window's screens were given.
    const QString shows = vlx::test::writeFile(dir.filePath(QStringLiteral("media")), QStringLiteral("Shows/a.mkv"));
    // The folder is the parent of the written file: `media/Shows/a.mkv` gives `media/Shows`, so
    // the new row is named "Shows". Both answers are set before the click, since the add button
    // asks for them.
    pickedFolders = {QFileInfo(shows).absolutePath()};
    answeredKinds = {vlx::RootKind::Tv};
    QTest::mouseClick(page->rootsSection()->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->rootsSection()->rows().size() == 1; }, 10000));
    EXPECT_EQ(page->rootsSection()->rows()[0]->nameLabel()->fullText(), QStringLiteral("Shows"));

    // Once Back is pressed the shell reports no settings page, so `page` must not be used after
    // this click.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(home->corvantaSettingsPage(), nullptr);
    EXPECT_EQ(home->currentPage(), homeView);
}

// The rescan tip points at "Scan all", which works as before inside it.
TEST_F(LibraryScreensTest, TheCorvantaPagesScanAllIsWhereTheRescanTipPoints) {
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isLoaded(); }, 10000));
    // The anchor is looked up by its id alone, so the two ancestor checks place it: inside the
    // page and around the button. `isAncestorOf` is false for a widget and itself, so the anchor
    // has to be a wrapper and not the button.
    QWidget* anchor = vlx::CoachTipAnchor::find(QStringLiteral("library.scan-shortcut"));
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->isAncestorOf(page->rootsSection()->scanAllButton()));
    EXPECT_TRUE(page->isAncestorOf(anchor));
}

// The home card opens the hub; its "Library roots" opens the settings page
// over it, whose Back returns to the hub, and the hub's Back to the home view.
// The page's Backups section saves the schedule and says what it stored.
TEST_F(LibraryScreensTest, TheCorvantaCardOpensTheHubAndItsLibraryRootsComeBackToIt) {
    // The root is stored before the shell is built, so the hub opens on a library that already has
    // one.
    vlx::LibraryRoot root;
    root.path = dir.filePath(QStringLiteral("media"));
    root.type = vlx::StoredRootKind::fromText(QStringLiteral("TV"));
    ASSERT_TRUE(vlx::saveLibraryRoot(*database, root).has_value());
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    QWidget* homeView = home->currentPage();
    auto* card = home->findChild<QPushButton*>(QStringLiteral("home-corvanta"));
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    vlx::CorvantaHub* hub = home->corvantaHub();
    ASSERT_NE(hub, nullptr);
    // The hub exists as soon as the card is clicked, but its button shows later; clicking before
    // that would miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->libraryRootsButton()->isVisible(); }, 10000));
    EXPECT_EQ(hub->currentPageIndex(), 4) << "a first opening shows the Dashboard";

    QTest::mouseClick(hub->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(home->currentPage(), page);
    auto* backups = page->findChild<vlx::CorvantaBackupsSection*>();
    ASSERT_NE(backups, nullptr);
    // Top to bottom: exclusions, media server, subtitles, backups.
    auto* server = page->findChild<vlx::servers::CorvantaServerSection*>();
    ASSERT_NE(server, nullptr);
    QLayout* column = server->parentWidget()->layout();
    // `indexOf` gives -1 for a widget that is not directly in this layout. The check for -1 is
    // needed beside the sort check, because a list such as -1, 2, 3, 5 is sorted too and would
    // hide a missing first section.
    const QList<int> order{column->indexOf(page->exclusionsSection()), column->indexOf(server),
                           column->indexOf(page->saveSubtitlesButton()->parentWidget()), column->indexOf(backups)};
    EXPECT_FALSE(order.contains(-1));
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_NE(backups->saveButton(), nullptr);
    EXPECT_NE(backups->backUpButton(), nullptr);
    EXPECT_NE(backups->restoreButton(), nullptr);
    // A disabled button ignores clicks, so the form is left alone until Save can be pressed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return backups->saveButton()->isEnabled(); }, 10000));
    // True when one notice has both the title and a label with exactly this text. A bar with the
    // right title but another text does not end the search, so older notices on the same host do
    // no harm.
    const auto noticeSays = [backups](const QString& title, const QString& text) {
        for (vlx::NoticeBar* bar : vlx::NoticeHost::of(backups)->bars()) {
            if (bar->title() != title) continue;
            for (const QLabel* label : bar->findChildren<QLabel*>()) {
                if (label->text() == text) return true;
            }
        }
        return false;
    };
    // With automatic backups switched on and no folder given, Save has to answer with the request
    // for a folder.
    backups->folderBox()->clear();
    backups->frequencyChoice()->setCurrentIndex(backups->frequencyChoice()->findData(QStringLiteral("24")));
    // `setCurrentIndex` does not emit `activated`, which Qt keeps for a choice made by the user,
    // so the test emits it to reach whatever listens for that.
    Q_EMIT backups->frequencyChoice()->activated(backups->frequencyChoice()->currentIndex());
    QTest::mouseClick(backups->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(noticeSays(QStringLiteral("Choose a backup folder first"),
                           QStringLiteral("Automatic backups are saved there.")));
    // The same schedule is saved again, now with a folder: the value 24 chosen above comes back in
    // the notice as "daily (24 hours)".
    backups->folderBox()->setText(dir.filePath(QStringLiteral("backups")));
    QTest::mouseClick(backups->saveButton(), Qt::LeftButton);
    EXPECT_TRUE(
        noticeSays(QStringLiteral("Backup settings saved"), QStringLiteral("Automatic backups: daily (24 hours).")));

    // Back goes one level at a time: the settings page was opened from the hub, so the first click
    // must land on the hub and the second on the home view.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_EQ(home->currentPage(), hub);
    QTest::mouseClick(hub->backButton(), Qt::LeftButton);
    EXPECT_EQ(home->corvantaHub(), nullptr);
    EXPECT_EQ(home->currentPage(), homeView);
}

TEST_F(LibraryScreensTest, TheCorvantaPageWarnsOfMissingEntriesNotYetScheduled) {
    // The row is flagged missing and its other columns keep their defaults, so nothing has
    // scheduled its removal. It is inserted before the page opens.
    const auto added = database->run([](vlx::DbSession& session) {
        return session.execute(
            "INSERT INTO library_movies (id, file_path, file_name, extension, is_missing) "
            "VALUES (1, '/m/Gone.mkv', 'Gone.mkv', 'mkv', 1)");
    });
    ASSERT_TRUE(added.has_value());
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    auto* banner = page->findChild<QWidget*>(QStringLiteral("missing-entries-banner"));
    ASSERT_NE(banner, nullptr);
    // The banner is already in the page while hidden, so finding it proves nothing; the test waits
    // for it to become visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 10000));
    EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("missing-banner-investigate")), nullptr);
}

TEST_F(LibraryScreensTest, TheCorvantaPageShowsTheFoldersThatCannotBeReached) {
    // This folder is not created under the test directory, so the storage check finds a root it
    // cannot reach.
    const QString gone = dir.filePath(QStringLiteral("unplugged/Films"));
    const auto added = database->run([&gone](vlx::DbSession& session) {
        return session.execute(
            QStringLiteral("INSERT INTO library_roots (path, type) VALUES ('%1', 'Movie')").arg(gone).toUtf8());
    });
    ASSERT_TRUE(added.has_value());
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    auto* banner = page->findChild<QWidget*>(QStringLiteral("storage-health-banner"));
    ASSERT_NE(banner, nullptr);
    // Starts the check at once instead of leaving it to the controller's own timing; the banner
    // follows when the result arrives, hence the wait.
    shell->providers().library().storageHealthController().runStorageCheckNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 15000));
    auto* path = banner->findChild<QWidget*>(QStringLiteral("storage-issue-path"));
    ASSERT_NE(path, nullptr);
}

// Smart Purge deletes the entries due for removal, so the Corvanta page's
// button asks the app lock before anything else.
TEST_F(LibraryScreensTest, SmartPurgeOnTheCorvantaPageStartsOnlyWhenTheAppLockLetsIt) {
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    auto* purge = page->findChild<QPushButton*>(QStringLiteral("SmartPurgeButton"));
    ASSERT_NE(purge, nullptr);

    // The gate's callback holds references to `asked` and `allow`, so changing `allow` later
    // changes its answer, and the gate must be uninstalled before these locals go out of scope.
    std::vector<bool> asked;
    bool allow = false;
    vlx::CredentialGate gate;
    gate.confirmAction = [&](QWidget*, const QString&, const QString&, bool isDelete) {
        asked.push_back(isDelete);
        return allow;
    };
    vlx::installCredentialGate(gate);
    purge->click();
    // Delivers queued events first, so that a dialog opened through a queued call would be there
    // for the null check below.
    QApplication::sendPostedEvents();
    // One question, asked as a delete.
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(page->findChild<QDialog*>(QStringLiteral("SmartPurgeConfirm")), nullptr);

    allow = true;
    purge->click();
    auto* confirm = page->findChild<QDialog*>(QStringLiteral("SmartPurgeConfirm"));
    // Uninstalled before the assertion, because a failed assertion returns at once and would leave
    // a callback pointing at dead locals.
    vlx::installCredentialGate({});
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(asked.size(), 2u);
    // Rejecting the question ends the test without starting a purge.
    confirm->reject();
}

// The page's Smart Purge runs on the provider graph's threads: closing the
// services stops a run that still waits at the gate before they go.
TEST_F(LibraryScreensTest, ClosingTheServicesStopsTheCorvantaPagesSmartPurgeBeforeTheyGo) {
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->libraryRootsButton(), Qt::LeftButton);
    vlx::CorvantaSettingsPage* page = home->corvantaSettingsPage();
    ASSERT_NE(page, nullptr);
    vlx::CredentialGate allowing;
    allowing.confirmAction = [](QWidget*, const QString&, const QString&, bool) { return true; };
    vlx::installCredentialGate(allowing);
    page->findChild<QPushButton*>(QStringLiteral("SmartPurgeButton"))->click();
    auto* confirm = page->findChild<vlx::RootQuestionDialog*>(QStringLiteral("SmartPurgeConfirm"));
    vlx::installCredentialGate({});
    ASSERT_NE(confirm, nullptr);
    // Qualified because this class's own `gate` is the first-screen gate.
    vlx::BackgroundWorkGate& work = ShellUiFixture::gate;
    // Paused before the confirmation, so the run stops at the gate; a waiter count of 1 shows that
    // it has started and is held there.
    work.setPaused(true);
    confirm->primaryButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return work.pauseWaiterCount() == 1; }, 10000));

    // The widgets go first, then the shell, then the providers they use. The gate is still paused,
    // so the run can end only by being stopped.
    window.reset();
    shell.reset();
    providers.reset();
    // Read before the gate is resumed, since resuming would release a leftover waiter and bring
    // the count to 0 anyway.
    const int stillWaiting = work.pauseWaiterCount();
    work.setPaused(false);
    EXPECT_EQ(stillWaiting, 0) << "the run ended with the services";
    // The time of the last purge is not stored, so the stopped run did not count as a finished
    // one.
    EXPECT_FALSE(settings->contains(QString::fromLatin1(vlx::kLastPurgeKey)));
}

// Removals ask the app lock, which start-up hands the library's pages: with
// no PIN or password set it lets a film's removal through.
TEST_F(LibraryScreensTest, AFilmLeavesTheMoviesPageThroughTheAppLockStartUpInstalled) {
    const QString film = vlx::test::writeFile(dir.filePath(QStringLiteral("media")), QStringLiteral("Films/Heat.mkv"));
    vlx::LibraryMovie row;
    row.filePath = film;
    row.fileName = QStringLiteral("Heat.mkv");
    row.extension = QStringLiteral("mkv");
    ASSERT_TRUE(vlx::saveLibraryMovie(*database, row).has_value());
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(shell->pages().selectPageNamed(QStringLiteral("Movies")));
    auto* remover = home->currentPage()->findChild<vlx::LibraryEntryRemover*>();
    ASSERT_NE(remover, nullptr);
    // Both spies are attached before the removal starts, as the question is expected by the time
    // `removeEntries` returns.
    QSignalSpy questions(remover, &vlx::LibraryEntryRemover::questionShown);
    QSignalSpy finished(remover, &vlx::LibraryEntryRemover::finished);

    remover->removeEntries(vlx::LibraryEntryKind::movie, {row.id}, {}, std::nullopt, row.fileName);
    ASSERT_EQ(questions.size(), 1);
    // The dialog comes from the signal's first argument. Its remove button takes the entry out of
    // the library and leaves the file, as the last check confirms.
    QTest::mouseClick(questions[0][0].value<vlx::RemoveOrDeleteDialog*>()->removeButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
    EXPECT_TRUE(finished[0][0].toBool());
    const auto left = database->run(
        [](vlx::DbSession& session) { return session.queryValue("SELECT COUNT(*) FROM library_movies"); });
    // Two layers are checked: whether the query ran, then whether it gave a value. `**left` is
    // valid only after both.
    ASSERT_TRUE(left && *left);
    EXPECT_EQ(std::get<qint64>(**left), 0);
    EXPECT_TRUE(QFileInfo::exists(film));
}

TEST_F(LibraryScreensTest, AnEmptyLibraryOffersToAddARootFromTheHomeView) {
    vlx::AppShell* home = showHomeShell();
    ASSERT_NE(home, nullptr);
    vlx::EmptyLibraryView* empty = home->emptyLibraryView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 10000));

    const QString film =
        vlx::test::writeFile(dir.filePath(QStringLiteral("media")), QStringLiteral("Films/Heat (1995).mkv"));
    // The picked folder is `media/Films`, and the answered kind is what the new root must be
    // stored with.
    pickedFolders = {QFileInfo(film).absolutePath()};
    answeredKinds = {vlx::RootKind::Movie};
    QTest::mouseClick(empty->addButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !empty->isVisible(); }, 10000));
    const auto roots =
        database->run([](vlx::DbSession& session) { return session.queryValue("SELECT type FROM library_roots"); });
    ASSERT_TRUE(roots && *roots);
    EXPECT_EQ(std::get<QString>(**roots), QStringLiteral("Movie"));
}

TEST_F(LibraryScreensTest, SettingsListTheLibraryCategory) {
    // Called for its side effect: it sets `gate`, whose screens supply the settings pages below.
    showHomeShell();
    vlx::SettingsShell settingsWindow(*shell, gate->screens().settingsPages, vlx::SettingsCategory::Library,
                                      window.get());
    EXPECT_NE(qobject_cast<vlx::LibrarySettingsPage*>(settingsWindow.currentPage()), nullptr);
}

TEST_F(LibraryScreensTest, TheLibraryPageHoldsTheAudioQualitySettingsBetweenTheViewAndTheWatchfolders) {
    // The page is built without a parent, so the test owns it.
    const std::unique_ptr<QWidget> page(vlx::makeLibrarySettingsPage(*shell));
    page->resize(900, 4000);
    page->show();
    // Positions are valid only after the shown page has been laid out, which happens while events
    // are processed.
    QCoreApplication::processEvents();
    // Cards may sit in different parents, so their tops are compared in the page's coordinates; a
    // larger value is lower down.
    const auto top = [&](const QWidget* widget) { return widget->mapTo(page.get(), QPoint()).y(); };
    std::map<QString, int> cards;
    for (const auto* card : page->findChildren<vlx::SettingsSectionCard*>())
        cards[card->titleLabel()->text()] = top(card);
    const auto* audio = page->findChild<vlx::AudioQualitySettingsSection*>();
    ASSERT_NE(audio, nullptr);
    // Checked before the lookups, because `operator[]` on a map inserts 0 for a missing title and
    // a comparison with that could pass by accident.
    ASSERT_TRUE(cards.count(QStringLiteral("Library view")) && cards.count(QStringLiteral("Watchfolders")));
    EXPECT_GT(top(audio), cards[QStringLiteral("Library view")]);
    EXPECT_LT(top(audio), cards[QStringLiteral("Watchfolders")]);
}

}  // namespace
