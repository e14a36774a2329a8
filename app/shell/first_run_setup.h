#pragma once

#include "app/backups/factory_reset_service.h"
#include "app/servers/setup_server_form.h"
#include "app/shell/app_controller.h"
#include "app/db/tables/root_kind_words.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

#include "app/base/result.h"

namespace vlx {

class SettingsStore;

// A media folder chosen during setup, with what it holds ("TV", "Movie",
// "Home" or "Media").
struct SetupFolder {
    QString path;
    StoredRootKind kind;
    bool operator==(const SetupFolder&) const = default;
};

// The choices of the setup wizard's four steps.
struct SetupWizardChoices {
    std::vector<SetupFolder> folders;
    QString subtitleLanguage = QStringLiteral("en");
    QString namingTarget = QStringLiteral("plex");  // "plex", "jellyfin" or "generic"
    QString backupFolder;
    std::optional<int> backupIntervalHours = 336;  // none: manual backups only
    servers::SetupServerForm server;  // saved at Finish only after a passing test

    // Appends the folder unless its path is listed already; false then.
    bool addFolder(const QString& path, RootKind kind);
    // Whether the folder can be one of the library's, asked as the library
    // folders page asks it, against the folders chosen so far.
    [[nodiscard]] Result<void> checkFolderChoice(const QString& path) const;
    void setFolderKind(std::size_t index, RootKind kind);
    void removeFolder(std::size_t index);
};

// What the wizard starts from: the stored subtitle choices, the stored backup
// folder or else "backup" inside the application-data folder, and the stored
// backup schedule (off reads as manual only) or else every two weeks.
SetupWizardChoices setupWizardDefaults(const SettingsStore& settings, const QString& appDataFolder);

// Makes the default backup folder (in the program's own data folder, owner
// only) when `folder` is that one, so that the storage check never reports a
// backup folder that simply was not made yet; a folder of the user's own is
// left to the backup that first writes there. Blocking; failures are logged.
void prepareChosenBackupFolder(const QString& folder, const QString& appDataFolder);

// The automatic-backup intervals the backup step offers, hours and label; 0 is
// manual only, and comes last.
const std::vector<std::pair<int, QString>>& backupIntervalChoices();

// Takes the chosen media folders in as library roots. Yields the refusal text
// for a folder that is not taken, nothing when it is.
class LibraryRootIntake {
public:
    virtual ~LibraryRootIntake() = default;
    virtual std::optional<QString> addLibraryRoot(const QString& path, const StoredRootKind& kind) = 0;
};

// Keeps the folders for the library: while this build has no library-roots
// service, they wait in the settings under "pending_library_roots" (a JSON
// list of {"path", "kind"} objects, in the order they were chosen) for it to
// take them in.
class PendingLibraryRoots : public LibraryRootIntake {
public:
    static constexpr QLatin1StringView kKey{"pending_library_roots"};

    explicit PendingLibraryRoots(SettingsStore& settings) : settings_(settings) {}
    std::optional<QString> addLibraryRoot(const QString& path, const StoredRootKind& kind) override;

    static std::vector<SetupFolder> read(const SettingsStore& settings);

private:
    SettingsStore& settings_;
};

// Hands every chosen folder to the library, in order; yields a line
// "<path> — <reason>" for each one it refused.
QStringList addSetupFolders(const SetupWizardChoices& wizard, LibraryRootIntake& roots);

// Stores the wizard's subtitle language, naming target, backup folder and
// backup schedule (off without a folder or with manual backups only). Fails
// with the first setting that could not be saved.
[[nodiscard]] Result<void> storeSetupWizardChoices(SettingsStore& settings, const SetupWizardChoices& wizard);

// The end of first-run setup: every chosen folder goes to the library (each
// refusal is kept as "<path> — <reason>"), the subtitle and backup choices
// are stored, the erase notice key is removed, and the first-run choices are
// applied, which marks onboarding completed. Touches the database: run it off
// the UI thread. Fails with the first setting that could not be saved.
Result<QStringList> finishFirstRunSetup(SettingsStore& settings, AppController& controller,
                                                       const FirstRunChoices& choices, const SetupWizardChoices& wizard,
                                                       LibraryRootIntake& roots);

// The title of the notice that lists the folders not added.
QString refusedFoldersTitle(int count);

}  // namespace vlx
