#pragma once

#include "app/backups/cloud/cloud_backup_client.h"
#include "app/backups/cloud/cloud_destination.h"

#include <QString>

#include <vector>

#include "app/base/result.h"

namespace vlx {

class SettingsStore;
class VlxSecureStorage;

enum class CloudTestResult {
    onlineModeOff,  // nothing was read or sent
    notTestable,    // no client could be made (see CloudClientProblem)
    connected,
    failed,
};

struct CloudTestOutcome {
    CloudTestResult result;
    QString message;  // the notice's sentence
};

// The "Test connection" action of a destination's row. With online mode off
// it stops before the credentials are read. Blocking (secure store, network):
// run it off the UI thread.
CloudTestOutcome testCloudDestination(const CloudBackupDestination& destination, const SettingsStore& settings,
                                      VlxSecureStorage& secrets, const CloudClientOptions& options = {});

// The "Remove destination" action once confirmed: the credentials go first,
// then every destination with the same id leaves the stored list. When the
// credentials cannot be deleted the list is left as it was, so that no secret
// outlives the destination that names it unseen. Gives the list afterwards.
// Blocking (secure store).
[[nodiscard]] Result<std::vector<CloudBackupDestination>> removeCloudDestination(
    const CloudBackupDestination& destination, SettingsStore& settings, VlxSecureStorage& secrets);

}  // namespace vlx
