#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vlx {

// Which question the prompt puts: "Confirm it is you" before a protected
// action, "Authentication required" before a delete.
enum class CredentialPromptKind { confirmIdentity, authenticateDelete };

// What the opener knows when it opens a prompt; the prompt does not reload it.
struct CredentialPromptFacts {
    bool pinSet = false;
    bool passwordSet = false;
    std::optional<QString> eraseWarning;  // shown in bold just above the box
};

// "Enter your current PIN to continue." and its password / both forms.
QString credentialInstruction(bool pinSet, bool passwordSet);
// The delete prompt's placeholder: "PIN", "Password" or "PIN or password".
QString credentialPlaceholder(bool pinSet, bool passwordSet);

// A small modal dialog that collects the current PIN or password. It checks
// nothing itself: the opener either takes the text after it closed, or
// checks the entry while the dialog stays open (`submitted`), so that a
// second Enter cannot start a second check of the same or another entry.
class CredentialPromptDialog : public QDialog {
    Q_OBJECT
public:
    CredentialPromptDialog(CredentialPromptKind kind, const std::optional<QString>& lead,
                           const CredentialPromptFacts& facts, QWidget* parent = nullptr);

    QString secret() const;
    QLineEdit* secretBox() const { return box_; }
    // While true the dialog waits for a check: no typing, no button, and
    // Escape or the close button do nothing, so the check's outcome is always
    // the one the opener reports.
    void setChecking(bool checking);
    bool isChecking() const { return checking_; }
    // When set, "Verify"/"Confirm" and Enter emit `submitted` and leave the
    // dialog open; otherwise they close it as accepted.
    void setChecksBeforeClosing(bool checks) { checksBeforeClosing_ = checks; }

    void reject() override;

Q_SIGNALS:
    void submitted(const QString& secret);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();

    QLineEdit* box_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* confirm_ = nullptr;
    bool checking_ = false;
    bool checksBeforeClosing_ = false;
};

// "Too many attempts": says how long the lockout still runs, fixed when it
// opens; "Close" is its only answer.
class LockoutDialog : public QDialog {
    Q_OBJECT
public:
    explicit LockoutDialog(int secondsLeft, QWidget* parent = nullptr);
};

// "Try again in 2 minutes." for a lockout with that many seconds left.
QString lockoutWaitText(int secondsLeft);

}  // namespace vlx
