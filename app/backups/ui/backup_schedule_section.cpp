#include "app/backups/ui/backup_schedule_section.h"

#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/link_button.h"
#include "app/ui_kit/notices.h"
#include "app/ui_kit/offered_action.h"
#include "app/ui_kit/settings_blocks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vlx {
namespace {

QLabel* secondaryText(const QString& text) {
    return toneLabel(text, 13, TextTone::Secondary);
}

}  // namespace

QString pickBackupFolder(QWidget* screen, const QString& startIn) {
    return QFileDialog::getExistingDirectory(screen, QStringLiteral("Choose a new backup folder"), startIn);
}

BackupScheduleSection::BackupScheduleSection(BackupScheduleServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), state_(loadBackupSettings(services_.settings)) {
    setObjectName(QStringLiteral("BackupScheduleSection"));
    automatic_ = new QCheckBox(QStringLiteral("Enable automatic backups"));
    automatic_->setObjectName(QStringLiteral("backup-automatic"));
    connect(automatic_, &QCheckBox::toggled, this, [this](bool on) { setAutomaticBackups(on); });

    interval_ = new QComboBox;
    interval_->setObjectName(QStringLiteral("backup-interval"));
    for (const BackupIntervalChoice& choice : backupScheduleIntervals()) interval_->addItem(choice.label, choice.hours);
    connect(interval_, &QComboBox::activated, this,
            [this](int index) { setBackupInterval(interval_->itemData(index).toInt()); });
    intervalRow_ = settingRow(QStringLiteral("Backup interval:"), interval_);
    fade_ = new QGraphicsOpacityEffect(intervalRow_);
    intervalRow_->setGraphicsEffect(fade_);

    lastRun_ = secondaryText({});
    next_ = secondaryText({});
    next_->setObjectName(QStringLiteral("backup-next"));
    problem_ = toneLabel({}, 13, TextTone::Accent);
    problem_->setObjectName(QStringLiteral("backup-last-problem"));
    problemDetail_ = toneLabel({}, 11, TextTone::Secondary);

    folder_ = new LinkButton(QString(), nullptr, 13);
    folder_->setObjectName(QStringLiteral("backup-folder"));
    folder_->setToolTip(QStringLiteral("Click to open in file browser"));
    connect(folder_, &QPushButton::clicked, this, [this] { openBackupFolder(); });
    change_ = secondaryButton(QString());
    change_->setObjectName(QStringLiteral("backup-folder-change"));
    connect(change_, &QPushButton::clicked, this, [this] { chooseBackupFolder(); });
    auto* folderLine = new QWidget;
    auto* folderRow = new QHBoxLayout(folderLine);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->addWidget(folder_);
    folderRow->addStretch(1);
    folderRow->addWidget(change_);

    encrypt_ = new QCheckBox(QStringLiteral("Auto-encrypt backups"));
    encrypt_->setObjectName(QStringLiteral("backup-auto-encrypt"));
    connect(encrypt_, &QCheckBox::toggled, this, [this](bool on) { setAutoEncryptBackups(on); });

    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 8, 0, 0);
    QPushButton* backUp = secondaryButton(QStringLiteral("Back up now"), actions);
    backUp->setObjectName(QStringLiteral("backup-now"));
    connect(backUp, &QPushButton::clicked, this, [this] { backUpNow(this, state_.folder, services_.backUpNow); });
    actionRow->addWidget(backUp);
    actionRow->addWidget(restoreButton(services_.restore, actions));
    actionRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SettingsSectionCard(
        SettingsSectionCard::Variant::A, QStringLiteral("Backup schedule"),
        {secondaryText(QStringLiteral(
             "Automatically back up your library on a schedule. Backups are saved to the backup folder below. VLX "
             "checks every 15 minutes while it is open, so a backup that fell due while it was closed is made soon "
             "after the next start. The newest 10 automatic backups are kept; backups you make with Back up now are "
             "never deleted.")),
         automatic_, intervalRow_, lastRun_, next_, problem_, problemDetail_, folderLine, encrypt_,
         secondaryText(QStringLiteral(
             "When on, every backup (automatic or Back up now) is saved encrypted with your backup recovery key, and "
             "no unencrypted copy is kept beside it. Restoring on this computer opens it without asking; on another "
             "computer, Restore asks for the key. Export database now in Corvanta still saves an unencrypted file "
             "wherever you choose.")),
         actions}));
    redraw();
}

void BackupScheduleSection::redraw() {
    const QSignalBlocker automaticQuiet(automatic_);
    const QSignalBlocker encryptQuiet(encrypt_);
    automatic_->setChecked(state_.automatic);
    encrypt_->setChecked(state_.autoEncrypt);
    interval_->setCurrentIndex(interval_->findData(static_cast<int>(state_.intervalHours)));
    // Drawn faded and deaf while automatic backups are off.
    fade_->setOpacity(state_.automatic ? 1.0 : 0.5);
    intervalRow_->setEnabled(state_.automatic);
    // Switching automatic backups on asks nothing; off and encryption ask for the PIN.
    const OfferedAction confirmed = OfferedAction::backedBy(services_.confirmCredential);
    (state_.automatic ? confirmed : OfferedAction::always()).applyTo(*automatic_, QString());
    confirmed.applyTo(*encrypt_, QString());

    const QDateTime now = services_.clock.now();
    lastRun_->setText(QStringLiteral("Last automatic backup: ") +
                      (state_.lastRun.isEmpty() ? QStringLiteral("Never") : timeWithAgo(state_.lastRun, now)));
    const auto next =
        nextBackupText(state_, now, services_.backgroundWorkPaused ? services_.backgroundWorkPaused() : false);
    next_->setVisible(next.has_value());
    next_->setText(next.value_or(QString()));
    const bool problemShown = state_.automatic && state_.lastProblem;
    problem_->setVisible(problemShown);
    problemDetail_->setVisible(problemShown && !state_.lastProblem->detail.isEmpty());
    if (problemShown) {
        problem_->setText(
            QStringLiteral("Last attempt %1: %2")
                .arg(timeWithAgo(state_.lastProblem->at.toString(Qt::ISODate), now), state_.lastProblem->message));
        problemDetail_->setText(state_.lastProblem->detail);
    }
    const QString shownFolder = folder_->fontMetrics().elidedText(state_.folder, Qt::ElideMiddle, 420);
    folder_->setText(QStringLiteral("Backup folder: ") +
                     (state_.folder.isEmpty() ? QStringLiteral("Not configured") : shownFolder));
    change_->setText(state_.folder.isEmpty() ? QStringLiteral("Choose…") : QStringLiteral("Change…"));
}

void BackupScheduleSection::notice(const QString& text, NoticeSeverity severity) {
    NoticeSpec spec;
    spec.title = text;
    spec.severity = severity;
    NoticeHost::of(this)->show(spec, std::chrono::seconds(5));
}

bool BackupScheduleSection::credentialConfirmed(const QString& action, const QString& refusalTitle) {
    if (!services_.confirmCredential) {
        qWarning().noquote() << QStringLiteral("BackupScheduleSection: no PIN or password check; refused to ") + action;
        return false;
    }
    return services_.confirmCredential(this, action, refusalTitle);
}

void BackupScheduleSection::setAutomaticBackups(bool on) {
    const QPointer<BackupScheduleSection> self(this);
    if (on && state_.folder.isEmpty()) {
        notice(QStringLiteral("Choose a backup folder first. Automatic backups are saved there; uploading to a cloud "
                              "destination is not available yet."),
               NoticeSeverity::Warning);
        redraw();
        return;
    }
    if (!on && !credentialConfirmed(QStringLiteral("switch automatic backups off"),
                                    QStringLiteral("Automatic backups are still on"))) {
        if (self) redraw();
        return;
    }
    services_.settings.setBool(QStringLiteral("backup_schedule_enabled"), on);
    if (self) {
        state_.automatic = on;
        redraw();
    }
    services_.auditSettingChange(QStringLiteral("backup_schedule_enabled"), on);
}

void BackupScheduleSection::setBackupInterval(int hours) {
    services_.settings.setInt(QStringLiteral("backup_schedule_interval_hours"), hours);
    state_.intervalHours = hours;
    redraw();
}

void BackupScheduleSection::chooseBackupFolder() {
    const QPointer<BackupScheduleSection> self(this);
    const QString picked = services_.pickFolder(this, state_.folder);
    if (picked.isEmpty()) return;
    services_.settings.setString(QStringLiteral("cvn_backup_folder"), picked);
    if (services_.backupFolderChanged) services_.backupFolderChanged();
    if (!self) return;
    state_.folder = picked;
    redraw();
    notice(QStringLiteral("Backup folder set to ") + picked, NoticeSeverity::Success);
}

void BackupScheduleSection::openBackupFolder() {
    if (state_.folder.isEmpty()) {
        notice(QStringLiteral("Backup folder not configured. Use Change… to pick one."), NoticeSeverity::Warning);
        return;
    }
    if (!QFileInfo(state_.folder).isDir()) {
        notice(QStringLiteral("Backup folder no longer exists on disk: ") + state_.folder, NoticeSeverity::Error);
        return;
    }
    const QPointer<BackupScheduleSection> self(this);
    if (!services_.revealFolder(state_.folder) && self) {
        notice(QStringLiteral("Could not open the backup folder: ") + state_.folder, NoticeSeverity::Error);
    }
}

void BackupScheduleSection::setAutoEncryptBackups(bool on) {
    const QPointer<BackupScheduleSection> self(this);
    const bool allowed = on ? credentialConfirmed(QStringLiteral("show the backup recovery key"),
                                                  QStringLiteral("The recovery key was not shown"))
                            : credentialConfirmed(QStringLiteral("switch backup encryption off"),
                                                  QStringLiteral("Backup encryption is still on"));
    if (!self) return;
    if (!allowed) {
        redraw();
        return;
    }
    if (on) {
        Result<QString> key = services_.recoveryKey();
        if (!key) {
            notice(QStringLiteral("The backup recovery key could not be read: ") + key.error(), NoticeSeverity::Error);
            redraw();
            return;
        }
        const bool saved = services_.showRecoveryKey(this, *key);
        key->fill(QChar(u' '));
        if (!self) return;
        if (!saved) {
            redraw();
            return;
        }
    }
    services_.settings.setBool(QStringLiteral("backup_auto_encrypt"), on);
    state_.autoEncrypt = on;
    redraw();
    services_.auditSettingChange(QStringLiteral("backup_auto_encrypt"), on);
}

}  // namespace vlx
