#pragma once

#include "app/backups/settings/backup_settings.h"
#include "app/backups/ui/back_up_now.h"
#include "app/backups/ui/restore_flow.h"
#include "app/base/result.h"
#include "app/ui_kit/notices.h"

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class Clock;
class SettingsStore;

struct BackupScheduleServices {
    SettingsStore& settings;
    const Clock& clock;
    std::function<bool()> backgroundWorkPaused;
    // The PIN or password (passes at once when no lock is set); shows its own
    // refusal titled `refusalTitle`. Without it the switches that ask for it
    // are shown unavailable and refuse.
    std::function<bool(QWidget* screen, const QString& action, const QString& refusalTitle)> confirmCredential;
    // The audit entry of a switch change; a failure is only logged.
    std::function<void(const QString& setting, bool value)> auditSettingChange;
    // This installation's recovery key, made the first time it is needed.
    std::function<Result<QString>()> recoveryKey;
    // The dialogs and the file manager; tests answer them.
    std::function<bool(QWidget* screen, const QString& key)> showRecoveryKey;
    std::function<QString(QWidget* screen, const QString& startIn)> pickFolder;
    std::function<bool(const QString& folder)> revealFolder;
    // Told once a new backup folder is stored: file operations there are
    // refused until the allowed folders are read again.
    std::function<void()> backupFolderChanged;
    BackUpNowSteps backUpNow;
    RestoreFlowSteps restore;
};

// The "Backup schedule" section of the Storage & Backups page: automatic
// backups and their interval, the last and next backup, the last problem, the
// backup folder, automatic encryption behind the PIN and the recovery-key
// dialog, "Back up now" and the restore button. A switch moves only after its setting was
// stored.
class BackupScheduleSection : public QWidget {
    Q_OBJECT
public:
    explicit BackupScheduleSection(BackupScheduleServices services, QWidget* parent = nullptr);

    const BackupSettings& shown() const { return state_; }

    void setAutomaticBackups(bool on);
    void setBackupInterval(int hours);
    void chooseBackupFolder();
    void openBackupFolder();
    void setAutoEncryptBackups(bool on);

private:
    void redraw();
    bool credentialConfirmed(const QString& action, const QString& refusalTitle);
    void notice(const QString& text, NoticeSeverity severity);

    BackupScheduleServices services_;
    BackupSettings state_;
    QCheckBox* automatic_ = nullptr;
    QComboBox* interval_ = nullptr;
    QWidget* intervalRow_ = nullptr;
    QGraphicsOpacityEffect* fade_ = nullptr;
    QLabel* lastRun_ = nullptr;
    QLabel* next_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* problemDetail_ = nullptr;
    QPushButton* folder_ = nullptr;
    QPushButton* change_ = nullptr;
    QCheckBox* encrypt_ = nullptr;
};

// The program's folder picker titled "Choose a new backup folder".
[[nodiscard]] QString pickBackupFolder(QWidget* screen, const QString& startIn);

}  // namespace vlx
