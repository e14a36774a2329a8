#pragma once

#include "app/trash/ui/originals/retention_prompt_dialog.h"

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

class ShellContext;

// The "Storage & Backups" category of the settings.
QWidget* makeStorageBackupsPage(ShellContext& shell);

// Puts the first-use retention question to the user over the home shell, for
// each feature that has kept originals and was not asked about yet, one after
// another once the shell is shown. At most one question is open at a time; a
// call while one runs does nothing. `ask` puts one question (the dialog when
// none is given).
using RetentionQuestion = std::function<std::optional<RetentionPromptChoice>(QWidget* over, const QString& feature)>;
void askPendingRetentionQuestions(ShellContext& shell, QWidget* home, RetentionQuestion ask = {});

}  // namespace vlx
