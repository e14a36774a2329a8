#pragma once

#include "app/backups/ui/factory_reset_flow.h"

#include <QObject>

namespace vlx {

class AppProviders;

// The factory reset as the running program does it: the app lock's check, the
// close of the settings window it was started from, the audit entry and the
// close of the providers' library database, the sweep of the program's data,
// and an orderly end of the program (settings written, exit code 0).
FactoryResetSteps programFactoryResetSteps(AppProviders& providers);

// Keeps the program's steps installed while it lives, so that every screen
// (the settings, the lock screen's way out) resets the same way; going, it
// takes them back before the providers go.
class InstalledFactoryReset : public QObject {
    Q_OBJECT
public:
    InstalledFactoryReset(AppProviders& providers, QObject* parent);
    ~InstalledFactoryReset() override;
};

}  // namespace vlx
