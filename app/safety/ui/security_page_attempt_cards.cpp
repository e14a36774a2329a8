#include "app/safety/ui/security_page_attempt_cards.h"

#include "app/safety/lock/pin_service.h"
#include "app/safety/security_page_rules.h"
#include "app/safety/ui/security_page_blocks.h"
#include "app/ui_kit/basic_controls.h"
#include "app/ui_kit/kit_style.h"
#include "app/ui_kit/ui_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

struct StoredLimits {
    int baseSeconds = 30;
    std::optional<int> eraseLimit;
};

QString settingFailure(const LockSettingResult& result) {
    if (result) return {};
    if (const auto* invalid = std::get_if<InvalidLockSetting>(&result.error())) {
        return invalid->argument + QStringLiteral(": ") + invalid->message;
    }
    return std::get<SecureStoreError>(result.error()).message;
}

QList<ComboOption> eraseLimitOptions() {
    QList<ComboOption> options;
    for (int limit = 5; limit <= 20; ++limit) {
        options << comboOption(QString::number(limit), QStringLiteral("%1 wrong attempts").arg(limit));
    }
    return options;
}

QLabel* heading(const QString& text) {
    return toneLabel(text, 13, TextTone::Primary, 600);
}

}  // namespace

EraseAfterAttemptsDialog::EraseAfterAttemptsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("erase-after-attempts-dialog"));
    setWindowTitle(QStringLiteral("Erase VLX's data after wrong attempts?"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(10);
    column->addWidget(toneLabel(windowTitle(), 16, TextTone::Primary, 600));
    column->addWidget(toneLabel(QStringLiteral("When this many wrong PINs or passwords are entered in a row, on any "
                                               "prompt, VLX erases its data on this computer and closes."),
                                13, TextTone::Secondary));
    AppComboBox* limit = comboBox(QString::number(limit_), eraseLimitOptions(),
                                  [this](const QString& value) { limit_ = value.toInt(); });
    limit->setObjectName(QStringLiteral("erase-dialog-limit"));
    column->addWidget(settingRow(QStringLiteral("Erase after"), limit));
    column->addWidget(heading(QStringLiteral("What is erased")));
    column->addWidget(toneLabel(QStringLiteral("The library, settings, PIN and password, saved service keys, artwork "
                                               "and other caches, logs, Track Record, and the backups kept in VLX's "
                                               "own folder."),
                                13, TextTone::Secondary));
    column->addWidget(heading(QStringLiteral("What stays")));
    column->addWidget(toneLabel(QStringLiteral("Your media files, wherever they are. Backups you saved to any other "
                                               "folder. Downloaded AI models."),
                                13, TextTone::Secondary));
    column->addWidget(toneLabel(QStringLiteral("Every prompt warns you once half the attempts are used. A right PIN or "
                                               "password starts the count again."),
                                13, TextTone::Secondary));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = secondaryButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("erase-dialog-cancel"));
    auto* turnOn = new PrimaryButton(QStringLiteral("Turn on"));
    turnOn->setObjectName(QStringLiteral("erase-dialog-turn-on"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(turnOn, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(turnOn);
    column->addLayout(buttons);
    cancel->setFocus();
}

WrongAttemptSettingsCard::WrongAttemptSettingsCard(PinService& pins, BackgroundRunner runInBackground,
                                                   Reauthenticate reauthenticate, Audit audit, QWidget* parent)
    : QWidget(parent),
      pins_(pins),
      background_(this, std::move(runInBackground)),
      reauthenticate_(std::move(reauthenticate)),
      audit_(std::move(audit)),
      askErase_([](QWidget* owner) -> std::optional<int> {
          EraseAfterAttemptsDialog dialog(owner);
          if (dialog.exec() != QDialog::Accepted) return std::nullopt;
          return dialog.chosenLimit();
      }),
      noCredential_(toneLabel(QStringLiteral("Set up a PIN or password above first. Without one there is nothing to "
                                             "guess, so there is nothing to lock out or erase."),
                              12, TextTone::Warning)),
      controls_(new QWidget),
      lockoutBase_(nullptr),
      erase_(new QCheckBox(QStringLiteral("Erase VLX's data after wrong attempts"))),
      eraseLine_(toneLabel(QString(), 12, TextTone::Secondary)),
      eraseAfterRow_(nullptr),
      eraseAfter_(nullptr) {
    noCredential_->setObjectName(QStringLiteral("attempts-no-credential"));

    QList<ComboOption> baseOptions;
    for (int seconds : lockoutBaseChoices()) {
        baseOptions << comboOption(QString::number(seconds), lockoutChoiceLabel(seconds));
    }
    lockoutBase_ = comboBox(QString::number(baseSeconds_), baseOptions,
                            [this](const QString& value) { chooseLockoutBase(value.toInt()); });
    lockoutBase_->setObjectName(QStringLiteral("attempts-lockout-base"));
    erase_->setObjectName(QStringLiteral("attempts-erase"));
    eraseLine_->setObjectName(QStringLiteral("attempts-erase-line"));
    eraseAfter_ = comboBox(QString(), eraseLimitOptions(), [this](const QString& value) {
        if (value.toInt() != eraseLimit_) changeEraseLimit(value.toInt());
    });
    eraseAfter_->setObjectName(QStringLiteral("attempts-erase-after"));
    eraseAfterRow_ = settingRow(QStringLiteral("Erase after"), eraseAfter_);

    connect(erase_, &QCheckBox::clicked, this, [this](bool on) {
        render();  // the switch shows the stored limit until the change is made
        if (!on) {
            changeEraseLimit(std::nullopt);
            return;
        }
        if (const std::optional<int> limit = askErase_(this)) changeEraseLimit(*limit);
    });

    auto* controls = new QVBoxLayout(controls_);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(8);
    controls->addWidget(
        toneLabel(QStringLiteral("After 5 wrong PINs or passwords VLX stops accepting them for a while. "
                                 "Each lockout after the first is twice as long. Changing anything "
                                 "here asks for your PIN or password."),
                  12, TextTone::Secondary));
    controls->addWidget(settingRow(QStringLiteral("First lockout lasts"), lockoutBase_));
    controls->addWidget(erase_);
    controls->addWidget(eraseLine_);
    controls->addWidget(eraseAfterRow_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(noCredential_);
    column->addWidget(controls_);
    render();

    load();
}

void WrongAttemptSettingsCard::load() {
    background_.run<std::optional<StoredLimits>>(
        [&pins = pins_](std::stop_token) -> std::optional<StoredLimits> {
            auto base = pins.attempts().lockoutBaseSeconds();
            auto limit = pins.attempts().eraseAfterAttempts();
            if (!base || !limit) return std::nullopt;
            return StoredLimits{*base, *limit};
        },
        [this](const std::optional<StoredLimits>& stored) {
            if (!stored) {
                showErrorNotice(this, QStringLiteral("The lockout settings could not be read"));
                return;
            }
            baseSeconds_ = stored->baseSeconds;
            eraseLimit_ = stored->eraseLimit;
            render();
        });
}

void WrongAttemptSettingsCard::setCredentialSet(bool set) {
    const bool changed = set != credentialSet_;
    credentialSet_ = set;
    render();
    // Removing the last credential also removed the erase limit: show what is stored now.
    if (changed) load();
}

void WrongAttemptSettingsCard::render() {
    noCredential_->setVisible(!credentialSet_);
    controls_->setVisible(credentialSet_);
    lockoutBase_->setValue(QString::number(baseSeconds_));
    {
        const QSignalBlocker quiet(erase_);
        erase_->setChecked(eraseLimit_.has_value());
    }
    eraseLine_->setText(eraseLine(eraseLimit_));
    eraseAfterRow_->setVisible(eraseLimit_.has_value());
    eraseAfter_->setValue(eraseLimit_ ? std::optional<QString>(QString::number(*eraseLimit_)) : std::nullopt);
}

void WrongAttemptSettingsCard::chooseLockoutBase(int seconds) {
    render();  // the drop-down shows the stored length until the change is made
    if (seconds == baseSeconds_) return;
    reauthenticate_(std::nullopt, [this, seconds](bool proved) {
        if (!proved) return;
        background_.run<LockSettingResult>(
            [&pins = pins_, audit = audit_, seconds](std::stop_token) {
                LockSettingResult stored = pins.attempts().setLockoutBaseSeconds(seconds);
                if (stored) audit(QStringLiteral("pin_lockout_seconds"), seconds);
                return stored;
            },
            [this, seconds](const LockSettingResult& stored) {
                if (!stored) {
                    showErrorNotice(this, QStringLiteral("The lockout could not be changed"), settingFailure(stored));
                    return;
                }
                baseSeconds_ = seconds;
                render();
                showRuleChangedNotice(this, lockoutChangedText(seconds));
            });
    });
}

void WrongAttemptSettingsCard::changeEraseLimit(std::optional<int> limit) {
    render();
    reauthenticate_(std::nullopt, [this, limit](bool proved) {
        if (!proved) return;
        background_.run<LockSettingResult>(
            [&pins = pins_, audit = audit_, limit](std::stop_token) {
                LockSettingResult stored =
                    pins.attempts().setEraseAfterAttempts(limit ? std::optional<qint64>(*limit) : std::nullopt);
                if (stored) {
                    audit(QStringLiteral("pin_erase_after"),
                          limit ? nlohmann::ordered_json(*limit) : nlohmann::ordered_json("off"));
                }
                return stored;
            },
            [this, limit](const LockSettingResult& stored) {
                if (!stored) {
                    showErrorNotice(this, QStringLiteral("The erase could not be changed"), settingFailure(stored));
                    return;
                }
                eraseLimit_ = limit;
                render();
                showRuleChangedNotice(this, eraseChangedText(limit));
            });
    });
}

}  // namespace vlx
