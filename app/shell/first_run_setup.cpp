#include "app/shell/first_run_setup.h"

#include "app/backups/library/scheduled_backup.h"
#include "app/catalog/corvanta_subtitle_settings.h"
#include "app/catalog/roots/root_refusal.h"
#include "app/core/json.h"
#include "app/core/settings_store.h"
#include "app/core/untrusted_json.h"
#include "app/platform/owner_only.h"
#include "app/storage_hub/backup_choices.h"

#include <QDebug>

namespace vlx {
namespace {

Result<void> stored(bool ok, const QString& key) {
    if (ok) return {};
    return tl::make_unexpected(
        QStringLiteral(
            "The setting \"%1\" could not be saved. Check that the settings folder is writable and try again.")
            .arg(key));
}

Json foldersToJson(const std::vector<SetupFolder>& folders) {
    Json list = Json::array();
    for (const SetupFolder& folder : folders) {
        list.push_back(Json{{"path", folder.path.toStdString()}, {"kind", folder.kind.text().toStdString()}});
    }
    return list;
}

}  // namespace

bool SetupWizardChoices::addFolder(const QString& path, RootKind kind) {
    for (const SetupFolder& folder : folders) {
        if (folder.path == path) return false;
    }
    folders.push_back({path, kind});
    return true;
}

Result<void> SetupWizardChoices::checkFolderChoice(const QString& path) const {
    QStringList chosen;
    for (const SetupFolder& folder : folders) chosen << folder.path;
    return checkLibraryRootChoice(path, chosen);
}

void SetupWizardChoices::setFolderKind(std::size_t index, RootKind kind) {
    if (index < folders.size()) folders[index].kind = kind;
}

void SetupWizardChoices::removeFolder(std::size_t index) {
    if (index < folders.size()) folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(index));
}

SetupWizardChoices setupWizardDefaults(const SettingsStore& settings, const QString& appDataFolder) {
    SetupWizardChoices choices;
    const CorvantaSubtitleChoices subtitles = readCorvantaSubtitleChoices(settings);
    choices.subtitleLanguage = subtitles.language;
    choices.namingTarget = subtitles.targetServer;
    choices.backupFolder = settings.getString(QStringLiteral("cvn_backup_folder")).value_or(QString());
    if (choices.backupFolder.isEmpty()) choices.backupFolder = defaultBackupFolder(appDataFolder);
    if (hasBackupScheduleSetting(settings)) {
        choices.backupIntervalHours = readBackupScheduleEnabled(settings)
                                          ? std::optional<int>(static_cast<int>(readBackupIntervalHours(settings)))
                                          : std::nullopt;
    }
    return choices;
}

void prepareChosenBackupFolder(const QString& folder, const QString& appDataFolder) {
    const QString fallback = defaultBackupFolder(appDataFolder);
    if (fallback.isEmpty() || folder.trimmed() != fallback) return;
    if (const auto made = platform::makePrivateFolder(fallback); !made) {
        qWarning().noquote() << QStringLiteral("First-run setup: the backup folder was not made: ") + made.error();
    }
}

const std::vector<std::pair<int, QString>>& backupIntervalChoices() {
    static const std::vector<std::pair<int, QString>> intervals = [] {
        std::vector<std::pair<int, QString>> list;
        for (const int hours : {24, 48, 168, 336, 720}) list.emplace_back(hours, backupIntervalLabel(hours));
        list.emplace_back(0, backupIntervalLabel(std::nullopt));
        return list;
    }();
    return intervals;
}

std::vector<SetupFolder> PendingLibraryRoots::read(const SettingsStore& settings) {
    std::vector<SetupFolder> folders;
    const auto text = settings.getString(QString(kKey));
    if (!text) return folders;
    const Json list = parseUntrustedJson<Json>(text->toUtf8());
    if (!list.is_array()) return folders;
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string() || !entry.contains("kind") ||
            !entry["kind"].is_string()) {
            continue;
        }
        folders.push_back({QString::fromStdString(entry["path"].get<std::string>()),
                           StoredRootKind::fromText(QString::fromStdString(entry["kind"].get<std::string>()))});
    }
    return folders;
}

std::optional<QString> PendingLibraryRoots::addLibraryRoot(const QString& path, const StoredRootKind& kind) {
    std::vector<SetupFolder> folders = read(settings_);
    for (const SetupFolder& folder : folders) {
        if (folder.path == path) return std::nullopt;
    }
    folders.push_back({path, kind});
    if (!settings_.setString(QString(kKey), QString::fromStdString(foldersToJson(folders).dump()))) {
        return QStringLiteral("The folder could not be kept: the settings file could not be written.");
    }
    return std::nullopt;
}

QStringList addSetupFolders(const SetupWizardChoices& wizard, LibraryRootIntake& roots) {
    QStringList refused;
    for (const SetupFolder& folder : wizard.folders) {
        if (const auto refusal = roots.addLibraryRoot(folder.path, folder.kind)) {
            refused << folder.path + QStringLiteral(" — ") + *refusal;
        }
    }
    return refused;
}

Result<void> storeSetupWizardChoices(SettingsStore& settings, const SetupWizardChoices& wizard) {
    const std::pair<QString, QString> texts[] = {
        {QStringLiteral("cvn_subtitle_language"), wizard.subtitleLanguage},
        {QStringLiteral("cvn_target_server"), wizard.namingTarget},
        {QStringLiteral("cvn_backup_folder"), wizard.backupFolder.trimmed()},
    };
    for (const auto& [key, value] : texts) {
        if (auto ok = stored(settings.setString(key, value), key); !ok) return ok;
    }
    const QString enabledKey = QStringLiteral("backup_schedule_enabled");
    // Automatic backups need a folder to go to, as on the settings page:
    // without one the schedule stays off rather than failing every tick.
    const bool folderChosen = !wizard.backupFolder.trimmed().isEmpty();
    if (folderChosen && wizard.backupIntervalHours && *wizard.backupIntervalHours > 0) {
        const QString intervalKey = QStringLiteral("backup_schedule_interval_hours");
        if (auto ok = stored(settings.setInt(intervalKey, *wizard.backupIntervalHours), intervalKey); !ok) return ok;
        return stored(settings.setBool(enabledKey, true), enabledKey);
    }
    return stored(settings.setBool(enabledKey, false), enabledKey);
}

Result<QStringList> finishFirstRunSetup(SettingsStore& settings, AppController& controller,
                                                       const FirstRunChoices& choices, const SetupWizardChoices& wizard,
                                                       LibraryRootIntake& roots) {
    const QStringList refused = addSetupFolders(wizard, roots);
    if (auto kept = storeSetupWizardChoices(settings, wizard); !kept) return tl::make_unexpected(kept.error());
    if (settings.contains(QString(kErasedAfterWrongAttemptsKey)))
        settings.remove(QString(kErasedAfterWrongAttemptsKey));

    if (auto applied = controller.applyFirstRunChoices(choices); !applied) return tl::make_unexpected(applied.error());
    return refused;
}

QString refusedFoldersTitle(int count) {
    if (count == 1) return QStringLiteral("One folder was not added");
    return QStringLiteral("%1 folders were not added").arg(count);
}

}  // namespace vlx
