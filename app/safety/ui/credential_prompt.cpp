/*
 * Builds two modal dialogs, one that asks for the current PIN or password and one that reports a
 * running lockout. In the prompt, Enter in the box and the confirm button both lead to `submit`,
 * which takes one of two paths. Either it accepts the dialog and the opener reads `secret()`
 * afterwards, or it puts the dialog into its checking state and emits the text. On the second path
 * the opener has to end the wait: `setChecking(false)` allows another try, and it must also come
 * before a `reject()`, which is ignored during a check.
 */
#include "app/safety/ui/credential_prompt.h"

#include "app/safety/lock/lockout_rules.h"
#include "app/ui_kit/basic_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vlx {
namespace {

constexpr int kMaxWidth = 368;
constexpr int kMaxHeight = 756;

QLabel* paragraph(const QString& text, const QString& name, int weight = 400) {
    QLabel* label = toneLabel(text, 13, TextTone::Primary, weight);
    label->setObjectName(name);
    return label;
}

// The buttons sit at the right; neither takes Enter from the box, which
// answers it itself.
QHBoxLayout* buttonRow(QPushButton* left, QPushButton* right) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : {left, right}) {
        // The lockout dialog passes null for the left button and so gets a row with a single
        // button.
        if (!button) continue;
        // A push button in a QDialog is auto-default unless told otherwise. Enter would then click
        // a button as well as fire the box's `returnPressed`, and one key press would submit
        // twice.
        button->setAutoDefault(false);
        button->setDefault(false);
        row->addWidget(button);
    }
    return row;
}

void limitSize(QDialog* dialog) {
    dialog->setMaximumSize(kMaxWidth, kMaxHeight);
    dialog->setModal(true);
}

}  // namespace

// The PIN is tested first, so with neither secret set the text asks for the password. With a PIN
// but no password the first test falls through and the second one picks the PIN text.
QString credentialInstruction(bool pinSet, bool passwordSet) {
    if (!pinSet) return QStringLiteral("Enter your current password to continue.");
    if (!passwordSet) return QStringLiteral("Enter your current PIN to continue.");
    return QStringLiteral("Enter your current PIN or password to continue.");
}

QString credentialPlaceholder(bool pinSet, bool passwordSet) {
    if (!pinSet) return QStringLiteral("Password");
    if (!passwordSet) return QStringLiteral("PIN");
    return QStringLiteral("PIN or password");
}

CredentialPromptDialog::CredentialPromptDialog(CredentialPromptKind kind, const std::optional<QString>& lead,
                                               const CredentialPromptFacts& facts, QWidget* parent)
    : QDialog(parent) {
    // The kind decides where the expected secret is named: an identity check spells it out in an
    // instruction line, a delete prompt only in the box's placeholder.
    const bool confirming = kind == CredentialPromptKind::confirmIdentity;
    setObjectName(QStringLiteral("credential-prompt"));
    setWindowTitle(confirming ? QStringLiteral("Confirm it is you") : QStringLiteral("Authentication required"));
    limitSize(this);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(paragraph(windowTitle(), QStringLiteral("credential-title"), 600));
    // An empty lead counts as no lead, so it leaves no blank row in the column.
    if (lead && !lead->isEmpty()) column->addWidget(paragraph(*lead, QStringLiteral("credential-lead")));
    if (confirming) {
        column->addWidget(paragraph(credentialInstruction(facts.pinSet, facts.passwordSet),
                                    QStringLiteral("credential-instruction")));
    }
    if (facts.eraseWarning) {
        column->addWidget(paragraph(*facts.eraseWarning, QStringLiteral("credential-erase-warning"), 700));
    }
    box_ = new QLineEdit;
    box_->setObjectName(QStringLiteral("credential-secret"));
    box_->setEchoMode(QLineEdit::Password);
    // A PIN is typed into the same box as a password, so the box takes any text.
    box_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    box_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    if (!confirming) box_->setPlaceholderText(credentialPlaceholder(facts.pinSet, facts.passwordSet));
    connect(box_, &QLineEdit::returnPressed, this, &CredentialPromptDialog::submit);
    column->addWidget(box_);
    cancel_ = secondaryButton(QStringLiteral("Cancel"));
    cancel_->setObjectName(QStringLiteral("credential-cancel"));
    connect(cancel_, &QPushButton::clicked, this, &CredentialPromptDialog::reject);
    confirm_ = new PrimaryButton(confirming ? QStringLiteral("Verify") : QStringLiteral("Confirm"));
    confirm_->setObjectName(QStringLiteral("credential-confirm"));
    connect(confirm_, &QPushButton::clicked, this, &CredentialPromptDialog::submit);
    column->addLayout(buttonRow(cancel_, confirm_));
    // Focus given to the dialog itself ends up in the box.
    setFocusProxy(box_);
}

QString CredentialPromptDialog::secret() const {
    return box_->text();
}

// The box is made read-only rather than disabled, so the entry stays in view during the check.
// Once the check is over, the box takes the focus back, ready for a correction.
void CredentialPromptDialog::setChecking(bool checking) {
    checking_ = checking;
    box_->setReadOnly(checking);
    cancel_->setEnabled(!checking);
    confirm_->setEnabled(!checking);
    if (!checking) box_->setFocus(Qt::OtherFocusReason);
}

// Cancel, Escape and the window's close button all end here. QDialog's close event calls `reject`
// and keeps the window open if it is still visible afterwards, so returning early is enough to
// block all three.
void CredentialPromptDialog::reject() {
    if (checking_) return;
    QDialog::reject();
}

void CredentialPromptDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    box_->setFocus(Qt::OtherFocusReason);
}

void CredentialPromptDialog::submit() {
    // Enter can still be reported by a read-only box, so disabling the buttons alone would not
    // stop a second submission.
    if (checking_) return;
    if (!checksBeforeClosing_) {
        accept();
        return;
    }
    // The checking state must be set before the signal goes out. A directly connected slot may
    // finish its check and call `setChecking(false)` inside the emit; in the reverse order the
    // dialog would then be left waiting with nothing to release it.
    setChecking(true);
    Q_EMIT submitted(box_->text());
}

LockoutDialog::LockoutDialog(int secondsLeft, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("lockout-dialog"));
    setWindowTitle(QStringLiteral("Too many attempts"));
    limitSize(this);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(paragraph(windowTitle(), QStringLiteral("lockout-title"), 600));
    column->addWidget(paragraph(lockoutWaitText(secondsLeft), QStringLiteral("lockout-text")));
    QPushButton* close = secondaryButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("lockout-close"));
    // Close gives the same rejected result as Escape, so a caller has one outcome to handle.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    column->addLayout(buttonRow(nullptr, close));
    close->setFocus(Qt::OtherFocusReason);
}

QString lockoutWaitText(int secondsLeft) {
    return QStringLiteral("Try again in ") + formatWaitTime(secondsLeft) + u'.';
}

}  // namespace vlx
