#pragma once

#include "app/core/guarded_continuation.h"
#include "app/core/secure_storage.h"

#include <QString>
#include <QWidget>

#include <functional>

#include "app/base/result.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vlx {

class ProgressRing;

// How a setup panel reaches one stored credential. The three calls block on
// the secure store and run on `runInBackground`.
struct CredentialStoreCalls {
    std::function<bool()> isSet;
    std::function<Result<void, SecureStoreError>(const QString& secret)> store;
    std::function<Result<void, SecureStoreError>()> clear;
    BackgroundRunner runInBackground;
};

// The words and rules that make the form a PIN or a password panel.
struct CredentialEditorForm {
    QString objectPrefix;  // "pin-editor", "password-editor"
    QString newLabel;
    QString confirmLabel;
    QString placeholder;
    QString setLabel;
    QString disableLabel;
    QString storeFailure;  // "Could not store the PIN: " ...
    QString clearFailure;
    // The secret to store, or the sentence that refuses it.
    std::function<Result<QString>(const QString& entry, const QString& confirmation)> accept;
};

// The form shared by the PIN and password panels: a new and a confirm box,
// an error line, the set button and, once the store says the credential is
// set, the disable button. Checks run only when a button is pressed. While
// storing, both buttons are off and the set button shows a ring; a panel
// closed meanwhile tells nobody, and the store still completes.
class CredentialEditor : public QWidget {
    Q_OBJECT
public:
    CredentialEditor(CredentialEditorForm form, CredentialStoreCalls calls, std::function<void()> saved,
                     std::function<void()> removed, QWidget* parent = nullptr);

    QLineEdit* newBox() const { return new_; }
    QLineEdit* confirmBox() const { return confirm_; }
    QPushButton* setButton() const { return set_; }
    QPushButton* disableButton() const { return disable_; }
    // The error line's text; empty while there is none.
    QString errorText() const;
    bool isBusy() const { return busy_; }

protected:
    // The row the new box sits in, so that a panel can add a control beside it.
    QWidget* newBoxRow() const { return newRow_; }

private:
    void save();
    void removeCredential();
    void setBusy(bool busy);
    void showError(const QString& text);

    CredentialEditorForm form_;
    CredentialStoreCalls calls_;
    std::function<void()> saved_;
    std::function<void()> removed_;
    BackgroundCalls background_;
    bool busy_ = false;

    QWidget* newRow_;
    QLineEdit* new_;
    QLineEdit* confirm_;
    QLabel* error_;
    QPushButton* set_;
    ProgressRing* ring_;
    QPushButton* disable_;
};

}  // namespace vlx
