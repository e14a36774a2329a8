#pragma once

#include "app/safety/ui/credential_editor.h"

class QToolButton;

namespace vlx {

// Sets, changes or removes the text password: "New password (min. 6
// characters)" and its confirmation, with an eye button that shows or hides
// both boxes at once.
class PasswordEditor : public CredentialEditor {
    Q_OBJECT
public:
    PasswordEditor(CredentialStoreCalls calls, std::function<void()> saved, std::function<void()> removed,
                   QWidget* parent = nullptr);

    QToolButton* eyeButton() const { return eye_; }
    bool passwordsHidden() const { return hidden_; }

private:
    void setPasswordsHidden(bool hidden);

    QToolButton* eye_;
    bool hidden_ = true;
};

}  // namespace vlx
