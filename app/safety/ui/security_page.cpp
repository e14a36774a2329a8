#include "app/safety/ui/security_page.h"

#include "app/backups/library/backup_creation.h"
#include "app/core/settings_store.h"
#include "app/safety/lock/biometric_service.h"
#include "app/safety/lock/pin_service.h"
#include "app/safety/lock/unlock_session.h"
#include "app/safety/ui/security_page_attempt_cards.h"
#include "app/safety/ui/security_page_blocks.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/painted_panel.h"
#include "app/ui_kit/scroll_pane.h"
#include "app/ui_kit/settings_blocks.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <mutex>

namespace vlx {

struct SecuritySettingsScreen::SaveOrder {
    std::mutex mutex;
    int issued = 0;   // on the UI thread
    int written = 0;  // under the mutex
};

namespace {


struct LoadedPage {
    bool pinSet = false;
    bool passwordSet = false;
    bool biometricEnabled = false;
    bool biometricAvailable = false;
    bool backupDone = false;
    bool keyInFile = false;
    Result<SecurityPageSettings, SecureStoreError> settings;
};

// A program started without a secure store keeps the lock rules nowhere.
SecureStoreError noSecureStore() {
    return {SecureStoreErrorKind::KeyUnavailable, QStringLiteral("the secure store is not available"), QString()};
}

QString onOff(const QString& text, bool on) {
    return text + (on ? QStringLiteral(" — ON") : QStringLiteral(" — OFF"));
}

void showChecked(QCheckBox* box, bool checked) {
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

template <class T>
QList<ComboOption> optionsOf(const std::vector<std::pair<T, QString>>& choices) {
    QList<ComboOption> options;
    for (const auto& [value, label] : choices) {
        if constexpr (std::is_same_v<T, QString>) {
            options << comboOption(value, label);
        } else {
            options << comboOption(QString::number(value), label);
        }
    }
    return options;
}

QWidget* card(const QList<QWidget*>& children) {
    return new SettingsSectionCard(SettingsSectionCard::Variant::B, QString(), children);
}

QCheckBox* switchBox(const QString& objectName) {
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    return box;
}

}  // namespace

SecuritySettingsScreen::SecuritySettingsScreen(SecurityPageServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      background_(this, services_.runInBackground),
      saveOrder_(std::make_shared<SaveOrder>()) {
    setObjectName(QStringLiteral("security-settings-screen"));
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("security-back"));
    back->setText(QStringLiteral("‹ Back"));
    back->setAccessibleName(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &SecuritySettingsScreen::backRequested);
    // The keyboard starts at "Back"; Tab goes on to the PIN switch once the settings are read.
    back->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(back);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(back);
    titleRow->addWidget(toneLabel(QStringLiteral("Security & Privacy"), 20, TextTone::Primary, 600), 1);

    loadError_ = toneLabel(QString(), 12, TextTone::Error);
    loadError_->setObjectName(QStringLiteral("security-load-error"));
    loadError_->hide();

    body_ = new QWidget;
    auto* bodyColumn = new QVBoxLayout(body_);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(12);
    bodyColumn->addWidget(credentialCards());
    bodyColumn->addWidget(lockRules());
    bodyColumn->addWidget(hubSchedules());

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 12, 12);
    column->setSpacing(12);
    column->addLayout(titleRow);
    column->addWidget(loadError_);
    column->addWidget(body_);
    tail_ = new QVBoxLayout;
    tail_->setSpacing(12);
    column->addLayout(tail_);
    column->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ScrollPane(content));

    render();
    loadSettings();
}

SecuritySettingsScreen::~SecuritySettingsScreen() = default;

QWidget* SecuritySettingsScreen::credentialCards() {
    pinSwitch_ = switchBox(QStringLiteral("security-pin-switch"));
    changePin_ = secondaryButton(QStringLiteral("Change PIN"));
    changePin_->setObjectName(QStringLiteral("security-change-pin"));
    passwordSwitch_ = switchBox(QStringLiteral("security-password-switch"));
    changePassword_ = secondaryButton(QStringLiteral("Change password"));
    changePassword_->setObjectName(QStringLiteral("security-change-password"));
    connect(pinSwitch_, &QCheckBox::clicked, this, [this](bool on) { credentialSwitched(Secret::Pin, on); });
    connect(passwordSwitch_, &QCheckBox::clicked, this, [this](bool on) { credentialSwitched(Secret::Password, on); });
    connect(changePin_, &QPushButton::clicked, this, [this] { changeCredential(Secret::Pin); });
    connect(changePassword_, &QPushButton::clicked, this, [this] { changeCredential(Secret::Password); });

    const auto credentialCard = [](QCheckBox* toggle, QPushButton* change, QVBoxLayout*& slot) {
        auto* head = new QWidget;
        auto* row = new QHBoxLayout(head);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(toggle);
        row->addStretch(1);
        row->addWidget(change);
        auto* panelHost = new QWidget;
        slot = new QVBoxLayout(panelHost);
        slot->setContentsMargins(0, 0, 0, 0);
        return card({head, panelHost});
    };

    biometricSwitch_ = switchBox(QStringLiteral("security-biometric-switch"));
    connect(biometricSwitch_, &QCheckBox::clicked, this, &SecuritySettingsScreen::biometricSwitched);
    biometricCard_ =
        card({biometricSwitch_,
              sectionLine(QStringLiteral("Use Windows Hello, Touch ID, or fingerprint as an alternative to "
                                         "your PIN or password. Requires at least one other method enabled."))});

    methodsBox_ = messageBox(QStringLiteral("security-methods"), NoticeSeverity::Warning, QString());
    methodsText_ = messageBoxText(methodsBox_);
    backupWarning_ = messageBox(QStringLiteral("security-backup-warning"), NoticeSeverity::Warning,
                                QStringLiteral("Create a backup before enabling protection. If you forget your "
                                               "credentials and need to factory reset, a backup ensures you can "
                                               "restore your library data."));
    keyFileWarning_ = messageBox(
        QStringLiteral("security-key-file-warning"), NoticeSeverity::Warning,
        QStringLiteral("This computer has no keyring, so the key that unlocks VLX's library is kept in a file in your "
                       "home folder. Anyone who can read your files can open the library without your PIN or "
                       "password: the lock only stops someone using VLX on this computer."));
    keyFileWarning_->hide();
    QWidget* lockedOut = messageBox(
        QStringLiteral("security-locked-out-info"), NoticeSeverity::Info,
        QStringLiteral("Locked out? \"Forgot PIN / Locked out?\" on the lock screen offers a factory reset: it erases "
                       "VLX's library and settings on this computer and removes the lock, and it never touches your "
                       "media files. Anyone at this computer can do the same, so the lock guards what is in VLX, not "
                       "the files themselves; the library database stays encrypted at rest either way. Setting both "
                       "a PIN and a text password gives you a second way in if you forget one."));

    attempts_ = new WrongAttemptSettingsCard(
        *services_.pins, services_.runInBackground,
        [this](const std::optional<QString>& reason, std::function<void(bool)> done) {
            reauthenticate(reason, std::move(done));
        },
        [auditLog = services_.auditLog](const QString& key, const nlohmann::ordered_json& value) {
            auditSecuritySetting(auditLog ? auditLog() : nullptr, key, value).waitForFinished();
        });
    attempts_->setObjectName(QStringLiteral("security-attempts"));

    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionHeading(QStringLiteral("App lock")));
    column->addWidget(
        sectionLine(QStringLiteral("Protect the app at launch with a numeric PIN, a text password, or "
                                   "both. Both are stored as secure hashes — they cannot be recovered "
                                   "if forgotten.")));
    column->addWidget(keyFileWarning_);
    column->addWidget(credentialCard(pinSwitch_, changePin_, pinPanelSlot_));
    column->addWidget(credentialCard(passwordSwitch_, changePassword_, passwordPanelSlot_));
    column->addWidget(biometricCard_);
    column->addWidget(methodsBox_);
    column->addWidget(backupWarning_);
    column->addWidget(lockedOut);
    column->addWidget(sectionHeading(QStringLiteral("After wrong attempts")));
    column->addWidget(card({attempts_}));
    return section;
}

QWidget* SecuritySettingsScreen::lockRules() {
    sessionTimeout_ = comboBox(QString(), optionsOf(sessionTimeoutChoices()), [this](const QString& value) {
        const int minutes = value.toInt();
        if (minutes == values_.sessionMinutes) return;
        applySecurityChange(ProtectionSetting::SessionTimeout,
                            [minutes](SecurityPageSettings& values) { values.sessionMinutes = minutes; });
    });
    sessionTimeout_->setObjectName(QStringLiteral("security-session-timeout"));

    lockOnMinimize_ = switchBox(QStringLiteral("security-lock-on-minimize"));
    connect(lockOnMinimize_, &QCheckBox::clicked, this, [this](bool on) {
        applySecurityChange(ProtectionSetting::LockOnMinimize,
                            [on](SecurityPageSettings& values) { values.lockOnMinimize = on; });
    });
    minimizeLine_ = sectionLine(QString());
    minimizeLine_->setObjectName(QStringLiteral("security-minimize-line"));
    minimizeDelay_ = comboBox(QString(), optionsOf(minimizeDelayChoices()), [this](const QString& value) {
        const int seconds = value.toInt();
        if (seconds == values_.minimizeDelaySeconds) return;
        applySecurityChange(ProtectionSetting::MinimizeDelay,
                            [seconds](SecurityPageSettings& values) { values.minimizeDelaySeconds = seconds; });
    });
    minimizeDelay_->setObjectName(QStringLiteral("security-minimize-delay"));
    minimizeDelayRow_ = settingRow(QStringLiteral("Lock after being minimized for"), minimizeDelay_);

    requireForDelete_ = switchBox(QStringLiteral("security-require-delete"));
    connect(requireForDelete_, &QCheckBox::clicked, this, [this](bool on) {
        applySecurityChange(ProtectionSetting::RequireForDelete,
                            [on](SecurityPageSettings& values) { values.requireForDelete = on; });
    });
    requireForAdmin_ = switchBox(QStringLiteral("security-require-admin"));
    connect(requireForAdmin_, &QCheckBox::clicked, this, [this](bool on) {
        applySecurityChange(ProtectionSetting::RequireForAdmin,
                            [on](SecurityPageSettings& values) { values.requireForAdmin = on; });
    });
    noCredentialWarning_ = toneLabel(QStringLiteral("Set up a PIN or password above first — this toggle has no "
                                                    "effect without an authentication method to check against."),
                                     12, TextTone::Warning);
    noCredentialWarning_->setObjectName(QStringLiteral("security-require-no-credential"));

    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionHeading(QStringLiteral("Session timeout")));
    column->addWidget(
        sectionLine(QStringLiteral("After a successful unlock, protected actions (e.g. deleting library "
                                   "entries) will not re-prompt for the PIN until this window "
                                   "expires.")));
    column->addWidget(settingRow(QStringLiteral("Re-authenticate after:"), sessionTimeout_));
    column->addWidget(card({lockOnMinimize_, minimizeLine_}));
    column->addWidget(minimizeDelayRow_);
    column->addWidget(sectionHeading(QStringLiteral("Deletions and admin actions")));
    column->addWidget(card({requireForDelete_,
                            sectionLine(QStringLiteral("Removing or deleting episodes, films or series asks for your "
                                                       "PIN or password every time, not once per session.")),
                            requireForAdmin_,
                            sectionLine(QStringLiteral("Wiping the audit log, a factory reset, removing a library "
                                                       "folder, clearing Track Record, and changing backups or media "
                                                       "servers ask for your PIN or password first.")),
                            noCredentialWarning_}));
    return section;
}

QWidget* SecuritySettingsScreen::hubSchedules() {
    autoPurge_ = switchBox(QStringLiteral("security-auto-purge"));
    connect(autoPurge_, &QCheckBox::clicked, this,
            [this](bool on) { applyScheduleChange([on](SecurityPageSettings& values) { values.autoPurge = on; }); });
    purgeInterval_ = comboBox(QString(), optionsOf(purgeIntervalChoices()), [this](const QString& value) {
        const int days = value.toInt();
        if (days == values_.purgeDays) return;
        applyScheduleChange([days](SecurityPageSettings& values) { values.purgeDays = days; });
    });
    purgeInterval_->setObjectName(QStringLiteral("security-purge-interval"));
    purgeIntervalRow_ = settingRow(QStringLiteral("Check interval:"), purgeInterval_);
    autoSnapshot_ = switchBox(QStringLiteral("security-auto-snapshot"));
    connect(autoSnapshot_, &QCheckBox::clicked, this,
            [this](bool on) { applyScheduleChange([on](SecurityPageSettings& values) { values.autoSnapshot = on; }); });
    scanSchedule_ = comboBox(QString(), optionsOf(scanScheduleChoices()), [this](const QString& value) {
        if (value == values_.scanSchedule) return;
        applyScheduleChange([value](SecurityPageSettings& values) { values.scanSchedule = value; });
    });
    scanSchedule_->setObjectName(QStringLiteral("security-scan-schedule"));

    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionHeading(QStringLiteral("Auto-purge stale entries")));
    column->addWidget(
        sectionLine(QStringLiteral("Automatically remove library entries whose files can no longer be "
                                   "found on disk.  A smart scan first checks for moved or renamed "
                                   "files before permanently removing any entry.")));
    column->addWidget(card({autoPurge_, purgeIntervalRow_}));
    column->addWidget(sectionHeading(QStringLiteral("Automatic stats snapshots")));
    column->addWidget(
        sectionLine(QStringLiteral("Automatically record a stats snapshot once per day when you open "
                                   "Corvanta.  Older snapshots are pruned to save space (daily for 90 "
                                   "days, weekly for 1 year, monthly beyond).")));
    column->addWidget(card({autoSnapshot_}));
    column->addWidget(sectionHeading(QStringLiteral("Integrity scan schedule")));
    column->addWidget(
        sectionLine(QStringLiteral("Automatically run a library integrity scan (hash + structural "
                                   "check) on a schedule.  The scan verifies that files haven't been "
                                   "corrupted or tampered with since the last check.")));
    column->addWidget(card({settingRow(QStringLiteral("Scan frequency:"), scanSchedule_)}));
    return section;
}

void SecuritySettingsScreen::loadSettings() {
    background_.run<LoadedPage>(
        [services = services_](std::stop_token) {
            LoadedPage page;
            page.pinSet = services.pins->isPinLockSet();
            page.passwordSet = services.pins->isPasswordLockSet();
            page.biometricEnabled = services.biometric->isBiometricEnabled();
            page.biometricAvailable = services.biometric->isBiometricAvailable();
            page.settings = services.secrets != nullptr
                                ? readSecurityPageSettings(*services.settings, *services.secrets)
                                : tl::make_unexpected(noSecureStore());
            page.backupDone = readBackupBeforeLockDone(*services.settings);
            page.keyInFile = services.secrets != nullptr && services.secrets->masterKeyKeptInFile();
            return page;
        },
        [this](const LoadedPage& page) {
            credentials_ = {page.pinSet,     page.passwordSet, page.biometricEnabled, page.biometricAvailable,
                            page.backupDone, page.keyInFile};
            loaded_ = page.settings.has_value();
            if (page.settings) {
                values_ = *page.settings;
                loadError_->hide();
            } else {
                qWarning().noquote() << QStringLiteral("security_settings: reading the lock rules failed: %1")
                                            .arg(page.settings.error().message);
                loadError_->setText(QStringLiteral("The lock settings could not be read, so they cannot be changed "
                                                   "now: %1")
                                        .arg(page.settings.error().message));
                loadError_->show();
            }
            render();
            Q_EMIT settingsLoaded();
        });
}

void SecuritySettingsScreen::render() {
    body_->setEnabled(loaded_);
    const Credentials& c = credentials_;
    showChecked(pinSwitch_, c.pinSet);
    pinSwitch_->setText(onOff(QStringLiteral("Numeric PIN"), c.pinSet));
    changePin_->setVisible(c.pinSet);
    showChecked(passwordSwitch_, c.passwordSet);
    passwordSwitch_->setText(onOff(QStringLiteral("Text password"), c.passwordSet));
    changePassword_->setVisible(c.passwordSet);

    biometricCard_->setVisible(c.biometricAvailable);
    showChecked(biometricSwitch_, c.biometricEnabled);
    biometricSwitch_->setText(onOff(QStringLiteral("Biometric unlock"), c.biometricEnabled));

    const int methods = unlockMethodCount(c.pinSet, c.passwordSet, c.biometricEnabled && c.biometricAvailable);
    methodsText_->setText(unlockMethodsText(methods, c.biometricAvailable));
    setMessageBoxTone(methodsBox_, methods < 2 ? NoticeSeverity::Warning : NoticeSeverity::Success);
    backupWarning_->setVisible(methods >= 1 && !c.backupDone);
    keyFileWarning_->setVisible(c.keyInFile);
    attempts_->setCredentialSet(credentialSet());

    sessionTimeout_->setValue(QString::number(values_.sessionMinutes));
    showChecked(lockOnMinimize_, values_.lockOnMinimize);
    lockOnMinimize_->setText(onOff(QStringLiteral("Lock when minimized"), values_.lockOnMinimize));
    minimizeLine_->setText(minimizeLockLine(values_.lockOnMinimize, values_.minimizeDelaySeconds));
    minimizeDelayRow_->setVisible(values_.lockOnMinimize);
    minimizeDelay_->setValue(QString::number(values_.minimizeDelaySeconds));

    // Without a credential the two rules have nothing to check against: off and disabled.
    const bool forDelete = credentialSet() && values_.requireForDelete;
    const bool forAdmin = credentialSet() && values_.requireForAdmin;
    showChecked(requireForDelete_, forDelete);
    requireForDelete_->setText(onOff(QStringLiteral("Require authentication for library deletions"), forDelete));
    requireForDelete_->setEnabled(credentialSet());
    showChecked(requireForAdmin_, forAdmin);
    requireForAdmin_->setText(onOff(QStringLiteral("Require authentication for admin actions"), forAdmin));
    requireForAdmin_->setEnabled(credentialSet());
    noCredentialWarning_->setVisible(!credentialSet());

    showChecked(autoPurge_, values_.autoPurge);
    autoPurge_->setText(onOff(QStringLiteral("Auto-purge"), values_.autoPurge));
    purgeIntervalRow_->setVisible(values_.autoPurge);
    purgeInterval_->setValue(QString::number(values_.purgeDays));
    showChecked(autoSnapshot_, values_.autoSnapshot);
    autoSnapshot_->setText(onOff(QStringLiteral("Auto-snapshot"), values_.autoSnapshot));
    scanSchedule_->setValue(values_.scanSchedule);
}

void SecuritySettingsScreen::applySecurityChange(ProtectionSetting setting,
                                                 const std::function<void(SecurityPageSettings&)>& change) {
    render();  // the control shows the stored value until the change is made
    SecurityPageSettings wanted = values_;
    change(wanted);
    const auto apply = [this, setting, change](bool proved) {
        if (!proved) return;
        change(values_);
        render();
        saveSecuritySettings(setting);
    };
    if (!weakensProtection(setting, values_, wanted)) {
        apply(true);
        return;
    }
    reauthenticate(weakeningReason(setting), apply);
}

void SecuritySettingsScreen::applyScheduleChange(const std::function<void(SecurityPageSettings&)>& change) {
    change(values_);
    render();
    saveSecuritySettings();
}

void SecuritySettingsScreen::saveSecuritySettings(std::optional<ProtectionSetting> audited) {
    if (!credentialSet()) {
        // What the save leaves stored without a credential ("false", and no
        // admin rule): a credential set later starts from it.
        values_.requireForDelete = false;
        values_.requireForAdmin = true;
    }
    const int order = ++saveOrder_->issued;
    background_.run<Result<void, SecureStoreError>>(
        [services = services_, saves = saveOrder_, order, values = values_, credentialSet = credentialSet(),
         audited](std::stop_token) -> Result<void, SecureStoreError> {
            {
                // Every save writes the whole page, so an older snapshot
                // that comes late must not overwrite a newer one.
                std::scoped_lock lock(saves->mutex);
                if (order > saves->written) {
                    auto saved =
                        services.secrets != nullptr
                            ? saveSecurityPageSettings(*services.settings, *services.secrets, values, credentialSet)
                            : tl::make_unexpected(noSecureStore());
                    if (!saved) return saved;
                    saves->written = order;
                }
            }
            if (audited) {
                auditSecuritySetting(services.auditLog ? services.auditLog() : nullptr, protectionSettingKey(*audited),
                                     protectionAuditValue(*audited, values))
                    .waitForFinished();
            }
            return {};
        },
        [this](const Result<void, SecureStoreError>& saved) {
            if (saved) return;
            showErrorNotice(this, QStringLiteral("The security settings could not be saved"), saved.error().message);
            loadSettings();  // show what is stored, not what was wished for
        });
}

void SecuritySettingsScreen::reauthenticate(const std::optional<QString>& reason, std::function<void(bool)> done) {
    // The gate's prompt runs its own event loop; the page may be closed by the time it answers.
    const QPointer<SecuritySettingsScreen> alive(this);
    // Without a gate nothing can be proved, so nothing is weakened.
    const bool proved = services_.reauthenticate && services_.reauthenticate(this, reason);
    if (alive) done(proved);
}

}  // namespace vlx
