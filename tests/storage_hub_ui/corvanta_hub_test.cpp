// The Corvanta hub and its Backups section as widgets, over a real library
// where the body depends on the roots: when the opening routine starts, which
// body shows, the page it returns to, the badges, and what the Backups
// section offers with and without the backup core's hooks.
#include "app/storage_hub/ui/corvanta_hub.h"
#include "app/storage_hub/ui/corvanta_backups_section.h"

#include "app/catalog/roots/empty_library_state.h"
#include "app/db/tables/library_roots_ignored_files.h"
#include "app/ui_kit/choice_controls.h"
#include "tests/catalog/library_database_fixture.h"
#include "tests/support/fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

class CorvantaHubTest : public test::LibraryDatabaseFixture {
protected:
    CorvantaHubParts parts() {
        CorvantaHubParts p;
        for (const auto& [index, name] : std::vector<std::pair<int, QString>>{
                 {0, u"TV Shows"_s}, {3, u"Needs review"_s}, {4, u"Dashboard"_s}, {9, u"Subtitles"_s}}) {
            p.pages.push_back({index,
                               name,
                               QIcon(),
                               [name] {
                                   auto* page = new QLabel(name);
                                   page->setObjectName(name);
                                   return static_cast<QWidget*>(page);
                               },
                               {},
                               {}});
        }
        p.pageIndex = &pageIndex;
        p.emptyLibraryPrompt = [](QWidget*) { return new QLabel(u"Your library is empty"_s); };
        p.runSmartPurge = [this](QWidget*) { ++purges; };
        p.openLibraryRoots = [] {};
        p.openSettings = [] {};
        p.routineJobs = [] { return std::vector<HubRoutineJob>{{u"Stats snapshot"_s, [](std::stop_token) {}}}; };
        p.handToGate = [this](std::vector<HubRoutineJob> jobs) {
            for (const HubRoutineJob& job : jobs) handed << job.label;
        };
        return p;
    }
    std::unique_ptr<CorvantaHub> shown(CorvantaHubParts p) {
        auto hub = std::make_unique<CorvantaHub>(std::move(p));
        hub->resize(900, 600);
        hub->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(hub.get()));
        return hub;
    }

    HubPageIndex pageIndex;
    QStringList handed;
    int purges = 0;
};

TEST_F(CorvantaHubTest, TheRoutineStartsOnceWhenTheHubHasStayedOpenLongEnough) {
    // Each check opens a later hub and waits for its routine: a routine the
    // earlier opening would have started falls due before that one.
    // Each hub's routine carries its own label, so a routine of the wrong hub
    // cannot stand in for the one awaited.
    const auto labelled = [this](const QString& label) {
        CorvantaHubParts p = parts();
        p.routineJobs = [label] { return std::vector<HubRoutineJob>{{label, [](std::stop_token) {}}}; };
        return p;
    };
    bool earlyOpened = false;
    {
        CorvantaHubParts p = labelled(u"early"_s);
        p.signalOpened = [&] { earlyOpened = true; };
        auto early = shown(std::move(p));
        ASSERT_TRUE(QTest::qWaitFor([&] { return earlyOpened; }, 5000));
    }
    auto hub = shown(labelled(u"hub"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.contains(u"hub"_s); }, 5000));
    EXPECT_EQ(handed, QStringList{u"hub"_s}) << "a hub closed sooner starts nothing";

    hub->hide();
    hub->show();
    auto later = shown(labelled(u"later"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handed.contains(u"later"_s); }, 5000));
    // A routine the showing again started would have fallen due by now too.
    ASSERT_TRUE(test::waitPastTimersDueWithin(std::chrono::milliseconds(CorvantaHub::kRoutineDelayMs)));
    EXPECT_EQ(handed, (QStringList{u"hub"_s, u"later"_s})) << "showing it again is not a new opening";
}

TEST_F(CorvantaHubTest, TheBodyFollowsTheRootsAndTheCommandsComeWithThePane) {
    auto* roots = new EmptyLibraryState(database, [] { return true; });
    CorvantaHubParts p = parts();
    p.roots = roots;
    auto hub = shown(std::move(p));
    roots->setParent(hub.get());
    EXPECT_EQ(hub->currentPage(), nullptr) << "nothing but the ring while the roots are read";
    ASSERT_TRUE(QTest::qWaitFor([&] { return roots->body() == StoragePageBody::emptyLibrary; }, 5000));
    EXPECT_EQ(hub->currentPage(), nullptr);
    EXPECT_FALSE(hub->smartPurgeButton()->isVisible());

    LibraryRoot root;
    root.path = dir.filePath(u"TV"_s);
    root.type = StoredRootKind::fromText(u"TV"_s);
    ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->currentPage() != nullptr; }, 5000))
        << "the first root shows the pane";
    EXPECT_EQ(hub->currentPage()->objectName(), u"Dashboard"_s);
    EXPECT_TRUE(hub->smartPurgeButton()->isVisible());
    QTest::mouseClick(hub->smartPurgeButton(), Qt::LeftButton);
    EXPECT_EQ(purges, 1);
}

TEST_F(CorvantaHubTest, AnEmptyLibraryWhoseSetupNeverFinishedShowsTheWizardUntilARootExists) {
    auto* roots = new EmptyLibraryState(database, [] { return false; });
    CorvantaHubParts p = parts();
    p.roots = roots;
    p.setupWizard = [](QWidget*) { return new QLabel(u"Set up wizard"_s); };
    auto hub = shown(std::move(p));
    roots->setParent(hub.get());
    const auto visibleLabel = [&hub](const QString& text) {
        for (const QLabel* label : hub->findChildren<QLabel*>())
            if (label->text() == text && label->isVisible()) return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleLabel(u"Set up wizard"_s); }, 5000));
    EXPECT_FALSE(visibleLabel(u"Your library is empty"_s));
    EXPECT_FALSE(hub->smartPurgeButton()->isVisible());

    LibraryRoot root;
    root.path = dir.filePath(u"TV"_s);
    root.type = RootKind::Tv;
    ASSERT_TRUE(saveLibraryRoot(*database, root).has_value());
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->currentPage() != nullptr; }, 5000));
    EXPECT_FALSE(visibleLabel(u"Set up wizard"_s));
}

TEST_F(CorvantaHubTest, ReopeningShowsTheLastPageAndBadgesReadTheirCounts) {
    std::function<void(qint64)> showDashboardCount;
    CorvantaHubParts p = parts();
    p.pages[2].followBadge = [&](QWidget*, std::function<void(qint64)> show) { showDashboardCount = show; };
    p.pages[2].badgeStyle = {HubBadgeTone::error, true};
    {
        auto hub = shown(std::move(p));
        EXPECT_EQ(hub->currentPage()->objectName(), u"Dashboard"_s);
        QTest::mouseClick(hub->entries().at(9), Qt::LeftButton);
        EXPECT_EQ(hub->currentPage()->objectName(), u"Subtitles"_s);

        auto* badge = hub->entries().at(4)->findChild<QLabel*>(u"hubBadge"_s);
        ASSERT_NE(badge, nullptr);
        const std::pair<qint64, const char*> counts[] = {{999, "999"}, {1000, "999+"}};
        for (const auto& [count, text] : counts) {
            showDashboardCount(count);
            EXPECT_TRUE(badge->isVisible());
            EXPECT_EQ(badge->text(), QString::fromLatin1(text));
        }
        showDashboardCount(0);
        EXPECT_FALSE(badge->isVisible());
    }
    EXPECT_EQ(shown(parts())->currentPage()->objectName(), u"Subtitles"_s);
    pageIndex.select(16);
    EXPECT_EQ(shown(parts())->currentPage()->objectName(), u"Dashboard"_s) << "a position past the pages";
}

TEST_F(CorvantaHubTest, BackupsSectionUsesTheBackupCoreOrLeadsToItsPage) {
    const auto runner = [](std::function<void(std::stop_token)> work) { work({}); };
    {
        QWidget* ledTo = nullptr;
        CorvantaBackupHooks none;
        none.openStorageBackups = [&](QWidget* page) { ledTo = page; };
        CorvantaBackupsSection section(none, u"/data/backup"_s, {}, runner);
        EXPECT_EQ(section.saveButton(), nullptr) << "no control that the build cannot carry out";
        ASSERT_NE(section.storageBackupsButton(), nullptr);
        section.storageBackupsButton()->click();
        EXPECT_EQ(ledTo, &section);
    }

    QStringList calls;
    CorvantaBackupHooks hooks;
    hooks.readBackupInterval = [] { return BackupInterval(168); };
    hooks.saveBackupSettings = [&](QWidget*, const QString& folder, BackupInterval hours) {
        calls << u"save %1 %2"_s.arg(folder, backupIntervalLabel(hours));
    };
    hooks.exportDatabaseNow = [&](QWidget*) { calls << u"export"_s; };
    hooks.backUpNow = [&](QWidget*, const QString& folder) { calls << u"back up %1"_s.arg(folder); };
    hooks.restoreFromBackup = [&](QWidget*) { calls << u"restore"_s; };
    CorvantaBackupsSection section(
        hooks, u"/data/backup"_s,
        [](QWidget*, const QString&) { return std::optional<QString>(u"/mnt/usb/velmora"_s); }, runner);
    ASSERT_TRUE(QTest::qWaitFor([&] { return section.saveButton()->isEnabled(); }, 5000));
    EXPECT_EQ(section.frequencyChoice()->currentText(), u"Weekly (7 days)"_s);

    section.backUpButton()->click();
    const auto browse = section.findChildren<QPushButton*>();
    for (QPushButton* button : browse) {
        if (button->text() == u"Browse"_s) button->click();
    }
    section.frequencyChoice()->setCurrentIndex(section.frequencyChoice()->findText(u"Manual only"_s));
    Q_EMIT section.frequencyChoice()->activated(section.frequencyChoice()->currentIndex());
    section.saveButton()->click();
    section.exportButton()->click();
    section.restoreButton()->click();
    EXPECT_EQ(calls, (QStringList{u"back up /data/backup"_s, u"save /mnt/usb/velmora Manual only"_s, u"export"_s,
                                  u"restore"_s}));
}

}  // namespace
}  // namespace vlx
