#include "app/backups/ui/restore_flow.h"
#include "app/backups/library/backup_payload.h"
#include "app/ui_kit/notices.h"
#include "tests/backups/payload_of_document.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using Json = nlohmann::ordered_json;

const QString kThisInstallation = QStringLiteral("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=");
const QString kOtherInstallation = QStringLiteral("HxwdGhsYGRYXFBUSExAREA4PDA0KCwgJBgcEBQIDAAE=");

void writeEncryptedBackup(const QString& folder, const QString& key) {
    const Json document{{"schema", "vlx-library-export"},
                        {"version", 5},
                        {"libraryRoots", Json::array({Json{{"id", 1}, {"path", "/media/TV"}, {"type", "TV"}}})},
                        {"libraryEpisodes", Json::array({Json{{"filePath", "/media/TV/a.mkv"}}})},
                        {"libraryMovies", Json::array()}};
    const auto payload = vlx::test::encodeBackupPayload(document, key);
    ASSERT_TRUE(payload);
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(QStringLiteral("library_export.vlx.enc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(payload->bytes), payload->bytes.size());
}

// A flow whose questions answer from a script and note what they were shown.
struct ScriptedFlow {
    QString picked;
    std::vector<QString> typedKeys;  // one per time the key is asked for
    bool confirm = true;
    std::vector<QString> keyErrorsShown;
    QString confirmationShown;
    int restores = 0;
    Result<QString, BackupActionFailure> restoreAnswer = QStringLiteral("/backups/Before restore/vlx_backup_1");

    RestoreFlowSteps steps(std::optional<QString> ownKey) {
        RestoreFlowSteps steps;
        steps.ownRecoveryKey = [ownKey] { return ownKey; };
        steps.restore = [this](const LibraryExportDocument& document, const QString&) {
            ++restores;
            EXPECT_EQ(document.listLength("libraryEpisodes"), 1);
            return restoreAnswer;
        };
        steps.questions.source = [](QWidget*) { return RestoreSourceChoice::Folder; };
        steps.questions.pickPath = [this](QWidget*, RestoreSourceChoice) { return picked; };
        steps.questions.recoveryKey = [this](QWidget*, const QString&,
                                             const QString& lastError) -> std::optional<QString> {
            keyErrorsShown.push_back(lastError);
            if (keyErrorsShown.size() > typedKeys.size()) return std::nullopt;
            return typedKeys[keyErrorsShown.size() - 1];
        };
        steps.questions.confirmReplace = [this](QWidget*, const QString& text) {
            confirmationShown = text;
            return confirm;
        };
        return steps;
    }
};

QStringList noticeTitles(QWidget& window) {
    QStringList titles;
    for (NoticeBar* bar : NoticeHost::of(&window)->bars()) titles << bar->title();
    return titles;
}

TEST(RestoreFlow, AForeignBackupAsksForTheKeyUntilOneFitsThenRestores) {
    QTemporaryDir dir;
    writeEncryptedBackup(QDir(dir.path()).filePath(QStringLiteral("vlx_backup_2026-12-01_10-00-00")),
                         kOtherInstallation);
    QWidget window;
    window.show();
    ScriptedFlow flow;
    flow.picked = dir.path();
    flow.typedKeys = {QStringLiteral("   "), kThisInstallation, kOtherInstallation};

    runRestoreFlow(&window, flow.steps(kThisInstallation));

    // The own key failed silently; each wrong or blank entry was shown under the field.
    ASSERT_EQ(flow.keyErrorsShown.size(), 3u);
    EXPECT_EQ(flow.keyErrorsShown[0], QString());
    EXPECT_EQ(flow.keyErrorsShown[1],
              QStringLiteral("This backup is encrypted. Enter your backup recovery key to open it."));
    EXPECT_FALSE(flow.keyErrorsShown[2].isEmpty());
    EXPECT_NE(flow.keyErrorsShown[2], flow.keyErrorsShown[1]);
    EXPECT_TRUE(flow.confirmationShown.contains(
        QStringLiteral("It is the newest backup in the folder you chose: vlx_backup_2026-12-01_10-00-00.")));
    EXPECT_EQ(flow.restores, 1);
    EXPECT_EQ(noticeTitles(window), QStringList{QStringLiteral("Library restored")});
}

TEST(RestoreFlow, EndsWithoutRestoringOnCancelRefusalOrABusySlot) {
    QTemporaryDir dir;
    const QString backup = QDir(dir.path()).filePath(QStringLiteral("vlx_backup_2026-12-01_10-00-00"));
    writeEncryptedBackup(backup, kThisInstallation);
    const struct {
        const char* name;
        QString picked;
        bool confirm;
        std::optional<BackupBusy> busy;
        QStringList notices;
        int restores;
    } cases[] = {
        {"declined confirmation", backup, false, std::nullopt, {}, 0},
        {"nothing there",
         QDir(dir.path()).filePath(QStringLiteral("gone")),
         true,
         std::nullopt,
         {QStringLiteral("Nothing was restored")},
         0},
        {"a scheduled backup runs",
         backup,
         true,
         BackupBusy{BackupActivity::ScheduledBackup},
         {QStringLiteral("Wait a moment")},
         1},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.show();
        ScriptedFlow flow;
        flow.picked = c.picked;
        flow.confirm = c.confirm;
        if (c.busy) flow.restoreAnswer = tl::make_unexpected(BackupActionFailure{c.busy, {}});
        // This installation's own backup opens without asking.
        runRestoreFlow(&window, flow.steps(kThisInstallation));
        EXPECT_TRUE(flow.keyErrorsShown.empty()) << c.name;
        EXPECT_EQ(flow.restores, c.restores) << c.name;
        EXPECT_EQ(noticeTitles(window), c.notices) << c.name;
    }
}

}  // namespace
}  // namespace vlx
