/*
 * Runs the storage check, its controller and the banner against probe answers scripted per folder,
 * a clock moved by hand and a library database in a temporary folder. A test adds library roots,
 * scripts what the probe will say about them, then calls checkAndSettle, which starts one check
 * and pumps the event loop until the controller has taken in the outcome. Results are read from
 * the recorded notifications and from the banner's child widgets, found by object name. The
 * controller is built on the health object and that on the database, so teardown has to start with
 * the controller.
 */
#include "app/catalog/ui/storage/storage_health_banner.h"
#include "app/catalog/storage/storage_health.h"
#include "app/catalog/storage/storage_health_controller.h"
#include "app/core/settings_store.h"
#include "app/db/tables/library_movies.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/ui_kit/offered_action.h"
#include "tests/catalog/scripted_folder_probe.h"
#include "tests/catalog/test_database.h"
#include "tests/support/fixtures.h"
#include "tests/support/recorded_notifications.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// The scripted replies for this folder give /mnt/usb as the missing mount point, and that path
// turns up again in the banner's advice text.
const QString kUsb = QStringLiteral("/mnt/usb/Films");
const QString kEmptied = QStringLiteral("/srv/media/Films");

class StorageHealthScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The settings file sits in the temporary folder, so a value stored by one test is not
        // there for the next.
        settings = std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("settings.json")));
        database = openTestDatabase(dir.path());
        health = std::make_unique<StorageHealth>(database, *settings, clock, scripted.probe());
        // The sink gets a dismissal hook and nothing else. Raised notices are collected by the
        // notifications member.
        StorageNoticeSink sink;
        // Storing the number of notices raised so far turns the order of events into a value: 1
        // means the dismissal came after the first notice and before the second.
        sink.dismissUnreachable = [this] { dismissedAt.push_back(static_cast<int>(notifications.events().size())); };
        // The first check comes only when a test lets the clock's timers run.
        controller = std::make_unique<StorageHealthController>(
            *health, clock, sink, StorageHealthController::Timings{std::chrono::hours(1), std::chrono::hours(1)});
    }
    void TearDown() override {
        // A probe still held by a test that stopped early would keep isChecking true until the
        // wait below timed out, so the hold is lifted first.
        scripted.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !health->isChecking(); }, 10000));
        // The reverse of the order in SetUp: the controller goes before the health object it was
        // built on, and the database is closed last.
        controller.reset();
        health.reset();
        (void)closeLibraryDatabase(database);
    }

    void addRoot(const QString& path) {
        LibraryRoot root;
        root.path = path;
        root.type = StoredRootKind::fromText(QStringLiteral("Movie"));
        ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    }
    // The stored film is what makes an empty folder suspicious, as the banner's advice counts the
    // library files that belong there. The file name is the last part of the path, so
    // /srv/media/Films/Film (2001).mkv gives Film (2001).mkv.
    void addFilm(const QString& path) {
        LibraryMovie movie;
        movie.filePath = path;
        movie.fileName = path.section(u'/', -1);
        movie.extension = QStringLiteral("mkv");
        ASSERT_TRUE(saveLibraryMovie(*database, movie).has_value());
    }
    // Runs a check from the controller and waits until it has been handled.
    void checkAndSettle() {
        // A check counts as handled when lastCheckedAt has changed. Waiting for checking to be
        // false would not be enough, since it can also be false before the new check has begun.
        // Moving the clock on by one second keeps the new time different from the old one, even
        // for two checks in a row.
        const std::optional<QDateTime> before = controller->state().lastCheckedAt;
        clock.advance(std::chrono::seconds(1));
        controller->runStorageCheckNow();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !controller->state().checking && controller->state().lastCheckedAt != before; }, 10000));
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed after the
    // objects that keep files in it.
    QTemporaryDir dir;
    ManualClock clock;
    std::unique_ptr<SettingsStore> settings;
    std::shared_ptr<LibraryDatabase> database;
    ScriptedProbe scripted;
    std::unique_ptr<StorageHealth> health;
    std::unique_ptr<StorageHealthController> controller;
    // The notices raised, as the notification service words them.
    std::vector<StorageNoticeText> sent() const {
        // Rebuilds each payload from the recorded JSON and passes it through the wording function,
        // so tests can compare the final text. An absent detail falls back to an empty value: a
        // "back" event has no reasons array, and its payload gets an empty list.
        std::vector<StorageNoticeText> texts;
        for (const auto& [name, details] : notifications.events()) {
            StorageNoticePayload payload;
            payload.back = details.value("state", "") == "back";
            for (const auto& folder : details.value("folders", nlohmann::ordered_json::array()))
                payload.folders << QString::fromStdString(folder.get<std::string>());
            for (const auto& reason : details.value("reasons", nlohmann::ordered_json::array()))
                payload.reasons << QString::fromStdString(reason.get<std::string>());
            texts.push_back(storageNoticeText(payload));
        }
        return texts;
    }

    RecordedNotifications notifications;
    std::vector<int> dismissedAt;  // notices raised before each dismissal
};

// Three checks with the answers missing, missing and ok give two notices, because a folder is
// announced when its state changes and not on every check.
TEST_F(StorageHealthScreensTest, AFolderIsAnnouncedOnceWhenItGoesAndOnceWhenItIsBack) {
    addRoot(kUsb);
    scripted.answer(kUsb, probeReply(StorageProbeAnswer::anchorMissing, false, QStringLiteral("/mnt/usb")));
    checkAndSettle();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].title, QStringLiteral("Can't reach /mnt/usb/Films"));
    // The recorded reason has no full stop; the wording function adds it.
    EXPECT_EQ(sent()[0].body, QStringLiteral("Drive not connected."));
    EXPECT_TRUE(sent()[0].warning);

    checkAndSettle();  // still gone: nothing new
    EXPECT_EQ(sent().size(), 1u);

    scripted.answer(kUsb, probeReply(StorageProbeAnswer::ok));
    checkAndSettle();
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1].title, QStringLiteral("/mnt/usb/Films is back"));
    EXPECT_EQ(sent()[1].body, QStringLiteral("VLX can reach it again."));
    EXPECT_FALSE(sent()[1].warning);
    EXPECT_EQ(dismissedAt, std::vector<int>{1});  // the warning went before "back" came
}

// Looks at the raw events behind the wording. Both directions share one event name and differ in
// the state field, which is why sent() reads that field. The comparison is with dumped JSON text,
// so the order of the keys counts too.
TEST_F(StorageHealthScreensTest, AFolderThatGoesAndComesBackRaisesStorageUnreachableBothTimes) {
    addRoot(kUsb);
    scripted.answer(kUsb, probeReply(StorageProbeAnswer::anchorMissing, false, QStringLiteral("/mnt/usb")));
    checkAndSettle();
    checkAndSettle();  // still gone: nothing new
    scripted.answer(kUsb, probeReply(StorageProbeAnswer::ok));
    checkAndSettle();

    const auto events = notifications.events();
    ASSERT_EQ(events.size(), 2U);
    EXPECT_EQ(events[0].first, QStringLiteral("storageUnreachable"));
    EXPECT_EQ(events[0].second.dump(),
              R"({"state":"unreachable","folders":["/mnt/usb/Films"],"reasons":["Drive not connected"]})");
    EXPECT_EQ(events[1].first, QStringLiteral("storageUnreachable"));
    EXPECT_EQ(events[1].second.dump(), R"({"state":"back","folders":["/mnt/usb/Films"]})");
}

TEST_F(StorageHealthScreensTest, StartChecksSoonAndTheWindowRechecksAtMostOnceAMinute) {
    addRoot(kUsb);
    // This controller has not been started, so the request is ignored and no probe runs.
    controller->maybeRecheckStorage();  // before the start: nothing
    EXPECT_EQ(scripted.probesOf(kUsb), 0);

    // A second controller on the same health object. Its first check is due after 10 ms, while the
    // one-hour repeat keeps scheduled checks from mixing with the requests made below.
    StorageHealthController soon(*health, clock, {}, {std::chrono::milliseconds(10), std::chrono::hours(1)});
    soon.startStorageHealth();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.probesOf(kUsb) == 1 && !health->isChecking(); }, 10000));

    // At 59 seconds after the check the request is dropped. The 2 seconds added further down make
    // 61, and the next request goes through.
    clock.advance(std::chrono::seconds(59));
    soon.maybeRecheckStorage();
    // A recheck would have started at once on the shared pool, which is busy until its probe ran.
    ASSERT_TRUE(waitForSharedPoolWork());
    EXPECT_EQ(scripted.probesOf(kUsb), 1);

    clock.advance(std::chrono::seconds(2));
    soon.maybeRecheckStorage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.probesOf(kUsb) == 2; }, 10000));
    // The local controller is destroyed at the end of the body, before TearDown, so the running
    // check is waited out while that controller still exists.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !health->isChecking(); }, 10000));
}

TEST_F(StorageHealthScreensTest, BannerListsTheFoldersAndAnEmptyOneCanBeAccepted) {
    addRoot(kUsb);
    addRoot(kEmptied);
    addFilm(kEmptied + QStringLiteral("/Film (2001).mkv"));
    scripted.answer(kUsb, probeReply(StorageProbeAnswer::anchorMissing, false, QStringLiteral("/mnt/usb")));
    scripted.answer(kEmptied, probeReply(StorageProbeAnswer::empty));
    int asked = 0;
    StorageBannerActions actions;
    // Says yes for the emptied folder alone, so a question about the wrong row would leave both
    // rows in the banner.
    actions.confirmEmpty = [&](QWidget*, const FolderCheckResult& result) {
        ++asked;
        return result.path == kEmptied;
    };
    QWidget page;
    // The page owns the banner and ends with the test body, so the banner is gone before TearDown
    // drops the controller it was built on.
    auto* banner = new StorageHealthBanner(*controller, actions, &page);
    page.show();
    // No check has run, so there is nothing to list and the banner stays hidden although its page
    // is shown.
    EXPECT_TRUE(banner->isHidden());

    checkAndSettle();
    ASSERT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->findChild<QLabel*>(QStringLiteral("storage-banner-title"))->text(),
              QStringLiteral("2 folders can't be reached"));
    EXPECT_EQ(banner->findChildren<StorageIssueRow*>().size(), 2);
    QStringList advice;
    // The labels come in child order, so the comparison also fixes the order of the rows: the
    // missing drive first, then the emptied folder.
    for (QLabel* label : banner->findChildren<QLabel*>(QStringLiteral("storage-issue-advice"))) advice << label->text();
    EXPECT_EQ(advice, (QStringList{QStringLiteral("Library folder · Nothing is mounted at /mnt/usb. Connect the drive "
                                                  "or mount it, then check again."),
                                   QStringLiteral("Library folder · The folder is empty, but 1 file in your library "
                                                  "is there. A drive that is not mounted looks like this.")}));

    const QList<QPushButton*> meantEmpty =
        banner->findChildren<QPushButton*>(QStringLiteral("storage-issue-meant-empty"));
    // Two rows but one button: a missing mount point cannot be accepted as meant to be empty.
    ASSERT_EQ(meantEmpty.size(), 1);
    meantEmpty.front()->click();
    EXPECT_EQ(asked, 1);
    // The row goes away after the click without the test asking for another check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return banner->findChildren<StorageIssueRow*>().size() == 1; }, 5000));
    EXPECT_EQ(banner->findChild<QLabel*>(QStringLiteral("storage-banner-title"))->text(),
              QStringLiteral("A folder can't be reached"));
    checkAndSettle();
    // The one notice dates from the first check, which found both folders in trouble. The drive is
    // still out of reach after the second, so its warning is not dismissed either.
    EXPECT_EQ(sent().size(), 1u);  // the accepted folder is not announced as back
    EXPECT_TRUE(dismissedAt.empty());
}

TEST_F(StorageHealthScreensTest, ManageFoldersOpensTheLibraryPageWhileATroubledFolderIsALibraryFolder) {
    addRoot(kUsb);
    scripted.answer(kUsb, probeReply(StorageProbeAnswer::anchorMissing, false, QStringLiteral("/mnt/usb")));
    QStringList opened;
    StorageBannerActions actions;
    actions.manageFolders = [&](QWidget*, const QString& category) { opened << category; };
    QWidget page;
    auto* banner = new StorageHealthBanner(*controller, actions, &page);
    page.show();
    // The button exists before the first check, while the banner is still hidden, and the same
    // pointer is used after both checks.
    auto* manage = banner->findChild<QPushButton*>(QStringLiteral("storage-manage-folders"));
    ASSERT_NE(manage, nullptr);

    checkAndSettle();
    // QPushButton::click does nothing on a disabled button, so each recorded entry also shows that
    // the button was enabled.
    manage->click();
    // The same folder is also where backups go: it carries both uses, so it
    // is still managed as a library folder.
    ASSERT_TRUE(settings->setString(QStringLiteral("cvn_backup_folder"), kUsb));
    checkAndSettle();
    manage->click();
    EXPECT_EQ(opened, (QStringList{QStringLiteral("library"), QStringLiteral("library")}));
}

TEST_F(StorageHealthScreensTest, WithoutTheirActionsManageAndMeantEmptyAreShownUnavailable) {
    addRoot(kEmptied);
    addFilm(kEmptied + QStringLiteral("/Film (2001).mkv"));
    scripted.answer(kEmptied, probeReply(StorageProbeAnswer::empty));
    QWidget page;
    // With no actions set, both buttons are still created, but disabled and marked unavailable.
    // The film added above is needed because the second button belongs to the row of an empty
    // folder.
    auto* banner = new StorageHealthBanner(*controller, {}, &page);
    page.show();
    checkAndSettle();
    auto* manage = banner->findChild<QPushButton*>(QStringLiteral("storage-manage-folders"));
    auto* meantEmpty = banner->findChild<QPushButton*>(QStringLiteral("storage-issue-meant-empty"));
    ASSERT_NE(manage, nullptr);
    ASSERT_NE(meantEmpty, nullptr);
    for (QPushButton* button : {manage, meantEmpty}) {
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        EXPECT_TRUE(OfferedAction::shownUnavailable(*button)) << button->text().toStdString();
    }
}

TEST_F(StorageHealthScreensTest, CheckAgainCannotBePressedWhileACheckRuns) {
    addRoot(kUsb);
    scripted.answer(kUsb, probeReply(StorageProbeAnswer::missing));
    QWidget page;
    auto* banner = new StorageHealthBanner(*controller, {}, &page);
    page.show();
    checkAndSettle();
    auto* checkAgain = banner->findChild<QPushButton*>(QStringLiteral("storage-check-again"));
    ASSERT_TRUE(checkAgain->isEnabled());

    // Holding the probe stops the check midway. Without it the check could finish before the test
    // had looked at the disabled button.
    scripted.hold();
    checkAgain->click();
    ASSERT_TRUE(scripted.waitUntilHeld());
    // A held probe does not mean that the banner has caught up, so the button is polled while
    // events are processed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checkAgain->isEnabled(); }, 5000));
    EXPECT_EQ(checkAgain->text(), QStringLiteral("Checking\u2026"));
    scripted.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checkAgain->isEnabled(); }, 10000));
    EXPECT_EQ(checkAgain->text(), QStringLiteral("Check again"));
}

}  // namespace
}  // namespace vlx::test
