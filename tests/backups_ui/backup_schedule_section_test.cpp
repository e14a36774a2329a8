#include "app/backups/ui/backup_schedule_section.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/offered_action.h"
#include "tests/support/fixtures.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// The section over a real settings file, its questions answered as set here
// and what it asked and audited written down.
struct SectionUnderTest {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.json"))};
    test::ManualClock clock;
    bool credential = true;
    bool credentialCheck = true;
    bool keySaved = true;
    QStringList asked;
    QStringList audited;
    QString keyShown;
    QWidget window;

    BackupScheduleSection* open() {
        std::function<bool(QWidget*, const QString&, const QString&)> confirm;
        if (credentialCheck) {
            confirm = [this](QWidget*, const QString& action, const QString&) {
                asked << action;
                return credential;
            };
        }
        BackupScheduleServices services{
            settings,
            clock,
            [] { return false; },
            confirm,
            [this](const QString& setting, bool value) {
                audited << QStringLiteral("%1=%2").arg(setting,
                                                       value ? QStringLiteral("true") : QStringLiteral("false"));
            },
            [] { return Result<QString>(QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=")); },
            [this](QWidget*, const QString& key) {
                keyShown = key;
                return keySaved;
            },
            [](QWidget*, const QString&) { return QString(); },
            [](const QString&) { return true; },
            {},
            {},
            {},
        };
        auto* section = new BackupScheduleSection(std::move(services), &window);
        window.show();
        return section;
    }
};

TEST(BackupScheduleSection, AutomaticBackupsNeedAFolderAndThePinToGoOff) {
    SectionUnderTest t;
    BackupScheduleSection* section = t.open();
    section->setAutomaticBackups(true);
    EXPECT_FALSE(t.settings.getBool(QStringLiteral("backup_schedule_enabled")).has_value());
    EXPECT_FALSE(section->findChild<QCheckBox*>(QStringLiteral("backup-automatic"))->isChecked());
    EXPECT_TRUE(t.asked.isEmpty());

    t.settings.setString(QStringLiteral("cvn_backup_folder"), t.dir.path());
    BackupScheduleSection* withFolder = t.open();
    withFolder->setAutomaticBackups(true);
    EXPECT_EQ(t.settings.getBool(QStringLiteral("backup_schedule_enabled")), true);
    EXPECT_TRUE(t.asked.isEmpty());

    t.credential = false;
    withFolder->setAutomaticBackups(false);
    EXPECT_EQ(t.asked, QStringList{QStringLiteral("switch automatic backups off")});
    EXPECT_EQ(t.settings.getBool(QStringLiteral("backup_schedule_enabled")), true);
    EXPECT_TRUE(withFolder->findChild<QCheckBox*>(QStringLiteral("backup-automatic"))->isChecked());
    EXPECT_EQ(t.audited, QStringList{QStringLiteral("backup_schedule_enabled=true")});
}

TEST(BackupScheduleSection, EncryptionGoesOnOnlyAfterThePinAndTheSavedKey) {
    const struct {
        const char* name;
        bool credential;
        bool keySaved;
        bool keyShown;
        std::optional<bool> stored;
    } cases[] = {
        {"PIN refused: no key shown", false, true, false, std::nullopt},
        {"key dialog cancelled", true, false, true, std::nullopt},
        {"both yes", true, true, true, true},
    };
    for (const auto& c : cases) {
        SectionUnderTest t;
        t.credential = c.credential;
        t.keySaved = c.keySaved;
        t.open()->setAutoEncryptBackups(true);
        EXPECT_EQ(t.asked, QStringList{QStringLiteral("show the backup recovery key")}) << c.name;
        EXPECT_EQ(!t.keyShown.isEmpty(), c.keyShown) << c.name;
        EXPECT_EQ(t.settings.getBool(QStringLiteral("backup_auto_encrypt")), c.stored) << c.name;
        EXPECT_EQ(t.audited.isEmpty(), !c.stored.has_value()) << c.name;
    }
}

TEST(BackupScheduleSection, WithoutThePinCheckItsSwitchesAreShownUnavailableAndRefuse) {
    SectionUnderTest t;
    t.credentialCheck = false;
    t.settings.setString(QStringLiteral("cvn_backup_folder"), t.dir.path());
    BackupScheduleSection* section = t.open();
    auto* automatic = section->findChild<QCheckBox*>(QStringLiteral("backup-automatic"));
    auto* encrypt = section->findChild<QCheckBox*>(QStringLiteral("backup-auto-encrypt"));
    EXPECT_TRUE(OfferedAction::shownUnavailable(*encrypt));
    EXPECT_FALSE(encrypt->isEnabled());
    // Switching on asks nothing, so it stays offered until it is on.
    EXPECT_TRUE(automatic->isEnabled());
    section->setAutomaticBackups(true);
    EXPECT_FALSE(automatic->isEnabled());
    EXPECT_TRUE(OfferedAction::shownUnavailable(*automatic));

    section->setAutomaticBackups(false);
    section->setAutoEncryptBackups(true);
    EXPECT_EQ(t.settings.getBool(QStringLiteral("backup_schedule_enabled")), true);
    EXPECT_FALSE(t.settings.getBool(QStringLiteral("backup_auto_encrypt")).has_value());
    EXPECT_TRUE(t.keyShown.isEmpty());
}

}  // namespace
}  // namespace vlx
