// The backup frequencies as the Corvanta settings page names them, and where
// backups go until the user picks a folder.
#include "app/storage_hub/backup_choices.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

TEST(BackupChoices, IntervalLabelsAndTheDefaultFolder) {
    const std::pair<BackupInterval, QString> labels[] = {
        {std::nullopt, u"Manual only"_s}, {24, u"Daily (24 hours)"_s}, {48, u"Every 2 days"_s},
        {168, u"Weekly (7 days)"_s},      {336, u"Every 2 weeks"_s},   {720, u"Monthly (30 days)"_s},
        {12, u"Every 12 hours"_s},
    };
    for (const auto& [hours, label] : labels) EXPECT_EQ(backupIntervalLabel(hours), label);
    EXPECT_EQ(settingsPageBackupIntervals().front(), std::nullopt) << "manual only comes first on the page";
    EXPECT_EQ(backupScheduleSavedText(std::nullopt), u"Automatic backups are off."_s);
    EXPECT_EQ(backupScheduleSavedText(24), u"Automatic backups: daily (24 hours)."_s);

    // Joined as a path of this system, so the backups land inside the folder.
    EXPECT_EQ(defaultBackupFolder(u"/home/ana/.local/share/Velmora"_s), u"/home/ana/.local/share/Velmora/backup"_s);
    EXPECT_EQ(defaultBackupFolder(u"/home/ana/.local/share/Velmora/"_s), u"/home/ana/.local/share/Velmora/backup"_s);
    EXPECT_EQ(defaultBackupFolder(QString()), QString());
}

}  // namespace
}  // namespace vlx
