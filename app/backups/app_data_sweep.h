#pragma once

#include "app/core/app_state_files.h"

#include <QString>
#include <QStringList>

#include "app/base/result.h"

#include <memory>
#include <optional>

namespace vlx {

class SettingsStore;
class VlxSecureStorage;

// The pending marker in the application-data folder: written when a reset
// starts, removed only when the next start has finished it.
inline constexpr auto kFactoryResetMarkerName = "factory_reset.pending";

// Why the application's data is swept. The value names are written into the
// pending marker.
enum class FactoryResetReason {
    factory,        // the user asked for the reset
    wrongAttempts,  // too many wrong PIN or password entries; empties the whole folder
};

QString factoryResetReasonName(FactoryResetReason reason);
// The reason named `name`; nothing for any other word.
std::optional<FactoryResetReason> factoryResetReasonNamed(const QString& name);

// Where the sweep works and what it clears.
struct FactoryResetContext {
    QString appDataFolder;
    // The platform's application-support folder, from which the
    // application-data folder is derived. The secure store and the settings
    // live there.
    QString supportFolder;
    std::optional<QString> documentsFolder;
    // Nothing when no store is installed: its keys are then left alone, logged.
    std::shared_ptr<VlxSecureStorage> secureStore;
    SettingsStore* settings = nullptr;
    // Sleeps between two attempts to delete a file.
    WaitFunction wait;
};

// The secure-store keys deleted even when the store cannot list its keys.
const QStringList& knownSecureStoreKeys();

// The support folder when it is another folder than the application-data
// folder (compared in canonical form) and exists; otherwise nothing.
std::optional<QString> legacySupportFolder(const FactoryResetContext& context);

// Whether the full erase keeps the entry `name` of a folder: the downloaded
// models ("ai"), the secure store's file, its lock and the record of where
// its key lives, the settings store's
// files and lock, the pending marker, and the folder lock that keeps a second
// running copy out.
bool isKeptByFullErase(const QString& name, const QString& settingsFileName);

// The sweep of one reset, strictly in this order: the database files at every
// place the database was ever kept, the secure store's keys, the settings,
// the named state files (in the folder, then in the support folder), and for
// `wrongAttempts` every other entry of both folders. Only the names listed
// here are touched, links are removed as links and never followed, and
// nothing outside the folders named in the context is visited. A file that
// cannot go is logged and left for the next launch; a failure that leaves the
// sweep unable to go on (the existence of a file cannot be checked, a folder
// to erase cannot be listed) ends it with that error. Blocking.
Result<void> sweepAppData(const FactoryResetContext& context, FactoryResetReason reason);

// Deletes every entry of `folder` that the full erase does not keep (a folder
// with its content, never following a link), skipping `spared` (a folder
// erased on its own) and any folder that holds it. Logs "FactoryResetService:
// erased <folder>" with the names left, and yields those names. A folder that
// does not exist gives an empty list; one that cannot be listed fails.
Result<QStringList> eraseFolder(const FactoryResetContext& context, const QString& folder,
                                               const std::optional<QString>& spared);

}  // namespace vlx
