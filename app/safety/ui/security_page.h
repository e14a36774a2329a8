#pragma once

#include "app/safety/security_page_rules.h"
#include "app/safety/ui/security_page_services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vlx {

class AppComboBox;
class CredentialEditor;
class PaintedPanel;
class WrongAttemptSettingsCard;

// The full Security page: the PIN, password and biometric unlock, the
// wrong-attempt cards, the session window, locking on minimise, PIN
// protection of deletions and admin actions, and three schedules of the
// Corvanta hub. It owns no lock logic: it reads and writes the settings the
// lock acts on. A change that weakens the lock asks for the PIN or password
// first, and every change of a protection rule is recorded in the audit log
// as "pin_change". Until its settings have been read (and when they cannot
// be), its controls are off, so that nothing is saved over values it never saw.
class SecuritySettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SecuritySettingsScreen(SecurityPageServices services, QWidget* parent = nullptr);
    ~SecuritySettingsScreen() override;

    // Where more of the page goes (the audit log section), below the schedules.
    QVBoxLayout* tailLayout() const { return tail_; }
    // Asks for the PIN or password: true when proved, or when neither is set.
    void reauthenticate(const std::optional<QString>& reason, std::function<void(bool)> done);

    bool isLoaded() const { return loaded_; }
    const SecurityPageSettings& settingsShown() const { return values_; }

Q_SIGNALS:
    void backRequested();
    // The settings were read (or could not be) and the page shows them.
    void settingsLoaded();

private:
    struct Credentials {
        bool pinSet = false;
        bool passwordSet = false;
        bool biometricEnabled = false;
        bool biometricAvailable = false;
        bool backupDone = false;
        bool keyInFile = false;  // the secure store's master key is a file, not a keyring entry
    };
    enum class Secret { Pin, Password };

    QWidget* credentialCards();
    QWidget* lockRules();
    QWidget* hubSchedules();
    void loadSettings();
    void render();
    bool credentialSet() const { return credentials_.pinSet || credentials_.passwordSet; }

    void credentialSwitched(Secret secret, bool on);
    void changeCredential(Secret secret);
    void openPanel(Secret secret);
    void closePanel(Secret secret);
    void credentialSaved(Secret secret);
    void credentialRemoved(Secret secret);
    void biometricSwitched(bool on);

    // One change of a protection rule: asks first when it weakens the lock.
    void applySecurityChange(ProtectionSetting setting, const std::function<void(SecurityPageSettings&)>& change);
    // A schedule of the hub: saved at once, neither asked nor recorded.
    void applyScheduleChange(const std::function<void(SecurityPageSettings&)>& change);
    // Writes every value of the page; `audited` (when given) is recorded after it.
    void saveSecuritySettings(std::optional<ProtectionSetting> audited = std::nullopt);

    SecurityPageServices services_;
    BackgroundCalls background_;
    // Saves run on workers; the newest snapshot must be the one that stays.
    struct SaveOrder;
    std::shared_ptr<SaveOrder> saveOrder_;
    Credentials credentials_;
    SecurityPageSettings values_;
    bool loaded_ = false;

    QLabel* loadError_ = nullptr;
    QWidget* body_ = nullptr;
    QCheckBox* pinSwitch_ = nullptr;
    QPushButton* changePin_ = nullptr;
    QVBoxLayout* pinPanelSlot_ = nullptr;
    QPointer<CredentialEditor> pinPanel_;
    QCheckBox* passwordSwitch_ = nullptr;
    QPushButton* changePassword_ = nullptr;
    QVBoxLayout* passwordPanelSlot_ = nullptr;
    QPointer<CredentialEditor> passwordPanel_;
    QWidget* biometricCard_ = nullptr;
    QCheckBox* biometricSwitch_ = nullptr;
    PaintedPanel* methodsBox_ = nullptr;
    QLabel* methodsText_ = nullptr;
    QWidget* backupWarning_ = nullptr;
    QWidget* keyFileWarning_ = nullptr;
    WrongAttemptSettingsCard* attempts_ = nullptr;
    AppComboBox* sessionTimeout_ = nullptr;
    QCheckBox* lockOnMinimize_ = nullptr;
    QLabel* minimizeLine_ = nullptr;
    QWidget* minimizeDelayRow_ = nullptr;
    AppComboBox* minimizeDelay_ = nullptr;
    QCheckBox* requireForDelete_ = nullptr;
    QCheckBox* requireForAdmin_ = nullptr;
    QLabel* noCredentialWarning_ = nullptr;
    QCheckBox* autoPurge_ = nullptr;
    QWidget* purgeIntervalRow_ = nullptr;
    AppComboBox* purgeInterval_ = nullptr;
    QCheckBox* autoSnapshot_ = nullptr;
    AppComboBox* scanSchedule_ = nullptr;
    QVBoxLayout* tail_ = nullptr;
};

}  // namespace vlx
