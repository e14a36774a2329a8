#pragma once

#include "app/views/dashboard/backup_summary/last_backup.h"

#include <QDialog>

namespace vlx {

class SettingsStore;

// "Last backup": when the newest backup was made, whether it is encrypted,
// what it counts and what changed since the one before.
class LastBackupDialog : public QDialog {
    Q_OBJECT
public:
    explicit LastBackupDialog(const LastBackupSummary& summary, QWidget* parent = nullptr);
};

// Shows the newest backup of the folder set in "cvn_backup_folder" over
// `view` and returns at once: a warning notice when no folder is set (without
// touching the disk), the folder is read off the UI thread, then the dialog
// or the notice that no backup was found, while `view` is still shown.
void showLastBackup(QWidget* view, const SettingsStore& settings);

}  // namespace vlx
