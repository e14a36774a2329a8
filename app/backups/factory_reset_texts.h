#pragma once

#include <QString>

namespace vlx {

// The texts of the factory reset's questions.
namespace factory_reset_texts {

// What the credential prompt says is asked for, and the title of its refusal.
QString credentialAction();
QString refusalTitle();

// The explanation of the dialog "Factory reset": `leadText` and a blank line
// first when there is one.
QString explanation(const QString& leadText = {});

// The lead text of the lock screen's way out for a forgotten PIN or password.
QString forgottenCredentialLead();

// Whether the typed confirmation reads RESET (surrounding blanks and letter
// case do not matter).
bool isResetConfirmation(const QString& typed);

}  // namespace factory_reset_texts
}  // namespace vlx
