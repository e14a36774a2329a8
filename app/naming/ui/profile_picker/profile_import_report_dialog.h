#pragma once

#include "app/naming/routines/profile_picker_rows.h"

class QWidget;

namespace vlx {

// The dialog after a pasted import that skipped profiles: its title, the
// summary, every error on its own line in the danger colour, and "Close".
// Not modal; it deletes itself when closed.
void showProfileImportReport(QWidget* parent, const ProfileImportReport& report);

}  // namespace vlx
