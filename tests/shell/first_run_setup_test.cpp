#include "app/shell/first_run_setup.h"
#include "app/catalog/roots/root_kinds.h"
#include "app/safety/telemetry_service.h"
#include "app/shell/app_controller.h"
#include "tests/shell/shell_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using vlx::SetupFolder;

// A library that refuses folders under /refused.
class RefusingIntake : public vlx::LibraryRootIntake {
public:
    std::optional<QString> addLibraryRoot(const QString& path, const vlx::StoredRootKind& kind) override {
        added.push_back({path, kind});
        if (path.startsWith(QLatin1String("/refused"))) return QStringLiteral("That folder is already a library root.");
        return std::nullopt;
    }
    std::vector<SetupFolder> added;
};

class FirstRunSetupTest : public vlx::test::ShellFixture {};

TEST_F(FirstRunSetupTest, FinishingStoresTheChoicesAndReportsRefusedFolders) {
    vlx::TelemetryService telemetry(*settings);
    vlx::AppController controller(*settings, secrets.get(), database, telemetry);
    ASSERT_TRUE(settings->setString(QString(vlx::kErasedAfterWrongAttemptsKey), QStringLiteral("2026-01-01T00:00:00")));

    vlx::SetupWizardChoices wizard;
    EXPECT_TRUE(wizard.addFolder(QStringLiteral("/media/TV"), vlx::RootKind::Tv));
    EXPECT_FALSE(wizard.addFolder(QStringLiteral("/media/TV"), vlx::RootKind::Movie));
    EXPECT_TRUE(wizard.addFolder(QStringLiteral("/refused/Films"), vlx::RootKind::Movie));
    EXPECT_TRUE(wizard.addFolder(QStringLiteral("/refused/Mixed"), vlx::RootKind::Mixed));
    wizard.setFolderKind(1, vlx::RootKind::Home);
    wizard.subtitleLanguage = QStringLiteral("de");
    wizard.namingTarget = QStringLiteral("jellyfin");
    wizard.backupFolder = QStringLiteral(" /backups ");
    wizard.backupIntervalHours = 48;

    vlx::FirstRunChoices choices;
    choices.namingPreset = QStringLiteral("jellyfin");
    choices.tvLayout = QStringLiteral("Season");
    choices.themeMode = QStringLiteral("light");
    choices.accentScheme = QStringLiteral("ocean");
    choices.installationContext = QStringLiteral("single_machine");

    RefusingIntake intake;
    const auto refused = vlx::finishFirstRunSetup(*settings, controller, choices, wizard, intake);
    ASSERT_TRUE(refused.has_value()) << refused.error().toStdString();
    EXPECT_EQ(intake.added, (std::vector<SetupFolder>{{QStringLiteral("/media/TV"), vlx::RootKind::Tv},
                                                      {QStringLiteral("/refused/Films"), vlx::RootKind::Home},
                                                      {QStringLiteral("/refused/Mixed"), vlx::RootKind::Mixed}}));
    EXPECT_EQ(*refused, (QStringList{QStringLiteral("/refused/Films — That folder is already a library root."),
                                     QStringLiteral("/refused/Mixed — That folder is already a library root.")}));
    EXPECT_EQ(vlx::refusedFoldersTitle(static_cast<int>(refused->size())), QStringLiteral("2 folders were not added"));
    EXPECT_EQ(settings->getString(QStringLiteral("cvn_subtitle_language")), QStringLiteral("de"));
    EXPECT_EQ(settings->getString(QStringLiteral("cvn_target_server")), QStringLiteral("jellyfin"));
    EXPECT_EQ(settings->getString(QStringLiteral("cvn_backup_folder")), QStringLiteral("/backups"));
    EXPECT_EQ(settings->getInt(QStringLiteral("backup_schedule_interval_hours")), 48);
    EXPECT_EQ(settings->getBool(QStringLiteral("backup_schedule_enabled")), true);
    EXPECT_FALSE(settings->contains(QString(vlx::kErasedAfterWrongAttemptsKey)));
    EXPECT_TRUE(controller.onboardingCompleted());
    EXPECT_EQ(controller.namingPreset(), QStringLiteral("jellyfin"));
}

// Manual only, or an interval with no folder to write to: automatic backups
// stay off either way.
TEST_F(FirstRunSetupTest, ManualBackupsOnlyOrNoFolderLeaveTheScheduleOff) {
    const struct {
        const char* name;
        QString folder;
        std::optional<int> hours;
    } cases[] = {
        {"manual only", QStringLiteral("/backups"), std::nullopt},
        {"every two weeks, folder emptied", QString(), 336},
        {"weekly, folder only blanks", QStringLiteral("   "), 168},
    };
    for (const auto& c : cases) {
        for (const char* key : {"cvn_backup_folder", "backup_schedule_enabled", "backup_schedule_interval_hours"})
            settings->remove(QString::fromLatin1(key));
        vlx::TelemetryService telemetry(*settings);
        vlx::AppController controller(*settings, secrets.get(), database, telemetry);
        vlx::SetupWizardChoices wizard;
        wizard.backupFolder = c.folder;
        wizard.backupIntervalHours = c.hours;
        vlx::PendingLibraryRoots pending(*settings);
        ASSERT_TRUE(vlx::finishFirstRunSetup(*settings, controller, {}, wizard, pending).has_value()) << c.name;
        EXPECT_EQ(settings->getBool(QStringLiteral("backup_schedule_enabled")), false) << c.name;
        EXPECT_FALSE(settings->contains(QStringLiteral("backup_schedule_interval_hours"))) << c.name;
        EXPECT_EQ(settings->getString(QStringLiteral("cvn_backup_folder")), c.folder.trimmed()) << c.name;
    }
}

// The wizard starts from what is stored, and otherwise backs up every two
// weeks into the application-data folder's "backup", joined as a path here.
TEST_F(FirstRunSetupTest, TheWizardStartsFromTheStoredOrDefaultChoices) {
    struct Case {
        const char* name;
        std::optional<QString> folder;
        std::optional<bool> scheduleOn;
        std::optional<int> storedHours;
        QString expectedFolder;
        std::optional<int> expectedHours;
    };
    const QString fallback = appData() + QStringLiteral("/backup");
    const Case cases[] = {
        {"fresh", std::nullopt, std::nullopt, std::nullopt, fallback, 336},
        {"empty folder text", QString(), std::nullopt, std::nullopt, fallback, 336},
        {"stored folder, schedule on", QStringLiteral("/mnt/usb"), true, 48, QStringLiteral("/mnt/usb"), 48},
        {"schedule off whatever its hours", std::nullopt, false, 48, fallback, std::nullopt},
        {"schedule on without hours: the schedule's own default", std::nullopt, true, std::nullopt, fallback, 168},
        {"schedule on with 0 hours: the schedule's own default", std::nullopt, true, 0, fallback, 168},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"cvn_backup_folder", "backup_schedule_enabled", "backup_schedule_interval_hours"})
            settings->remove(QString::fromLatin1(key));
        if (c.folder) settings->setString(QStringLiteral("cvn_backup_folder"), *c.folder);
        if (c.scheduleOn) settings->setBool(QStringLiteral("backup_schedule_enabled"), *c.scheduleOn);
        if (c.storedHours) settings->setInt(QStringLiteral("backup_schedule_interval_hours"), *c.storedHours);
        const vlx::SetupWizardChoices choices = vlx::setupWizardDefaults(*settings, appData());
        EXPECT_EQ(choices.backupFolder, c.expectedFolder);
        EXPECT_EQ(choices.backupIntervalHours, c.expectedHours);
    }
    settings->setString(QStringLiteral("cvn_subtitle_language"), QStringLiteral("ja"));
    EXPECT_EQ(vlx::setupWizardDefaults(*settings, appData()).subtitleLanguage, QStringLiteral("ja"));
}

// The default backup folder is the program's own and is made, owner only; a
// folder of the user's is not touched.
TEST_F(FirstRunSetupTest, OnlyTheDefaultBackupFolderIsMadeAtTheEnd) {
    const QString own = appData() + QStringLiteral("/backup");
    const QString users = dir.filePath(QStringLiteral("usb/backups"));
    vlx::prepareChosenBackupFolder(users, appData());
    EXPECT_FALSE(QFileInfo::exists(users));
    vlx::prepareChosenBackupFolder(own, appData());
    ASSERT_TRUE(QFileInfo(own).isDir());
    EXPECT_EQ(QFileInfo(own).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(FirstRunSetupTest, PendingRootsWaitInTheSettingsInOrderWithoutRepeats) {
    vlx::PendingLibraryRoots pending(*settings);
    EXPECT_FALSE(pending.addLibraryRoot(QStringLiteral("/media/Shows"), vlx::RootKind::Tv).has_value());
    EXPECT_FALSE(pending.addLibraryRoot(QStringLiteral("/media/Films"), vlx::RootKind::Movie).has_value());
    EXPECT_FALSE(pending.addLibraryRoot(QStringLiteral("/media/Shows"), vlx::RootKind::Mixed).has_value());
    EXPECT_EQ(vlx::PendingLibraryRoots::read(*settings),
              (std::vector<SetupFolder>{{QStringLiteral("/media/Shows"), vlx::RootKind::Tv},
                                        {QStringLiteral("/media/Films"), vlx::RootKind::Movie}}));
}

struct KindCase {
    const char* path;
    const char* guess;
    const char* preselected;
};

class RootKindGuessTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(RootKindGuessTest, GuessesFromTheFolderAndItsParent) {
    const KindCase& c = GetParam();
    EXPECT_EQ(vlx::guessRootKind(QString::fromUtf8(c.path)).text(), QString::fromUtf8(c.guess));
    EXPECT_EQ(vlx::wordText(vlx::defaultRootKindFor(QString::fromUtf8(c.path))), QString::fromUtf8(c.preselected));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RootKindGuessTest,
    ::testing::Values(KindCase{"/media/Home Videos", "Home", "Home"}, KindCase{"/media/2019-07", "Home", "Home"},
                      KindCase{"/media/Telephone", "Home", "Home"}, KindCase{"/Photos/Trip", "Home", "Home"},
                      KindCase{"/media/Showcase", "TV", "TV"}, KindCase{"/media/Films/", "Movie", "Movie"},
                      KindCase{"/srv/Movies/Extras", "Movie", "Movie"}, KindCase{"/srv/Music", "Media", "Media"},
                      KindCase{"/srv/Stuff", "All", "Media"}));

}  // namespace
