#pragma once

#include "app/safety/ui/credential_editor.h"

namespace vlx {

// Sets, changes or removes the numeric PIN: "New PIN (4–8 digits)" and its
// confirmation, boxes that take at most 8 characters.
class PinEditor : public CredentialEditor {
    Q_OBJECT
public:
    PinEditor(CredentialStoreCalls calls, std::function<void()> saved, std::function<void()> removed,
              QWidget* parent = nullptr);
};

}  // namespace vlx
