#pragma once

#include "app/trash/originals/preserved_originals_texts.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace vlx {

// The questions the originals screens put to the user. The standard set shows
// dialogs; tests answer them directly.
struct OriginalsDialogs {
    // "Cancel" and the confirm button; true only for the confirm button.
    std::function<bool(QWidget* context, const ConfirmationText& text)> confirm;
    // A message with one button, "Close".
    std::function<void(QWidget* context, const QString& title, const QString& text)> message;
    // The app-lock check before a gated action; true when it may go ahead. A
    // wrong PIN or password shows the refusal notice, followed by `detail`
    // when one is given.
    std::function<bool(QWidget* context, const CredentialPrompt& prompt, const QString& detail)> credential;
    // "Retention days": a whole number from 1 to 365, or none when cancelled.
    std::function<std::optional<int>(QWidget* context)> retentionDays;
};

OriginalsDialogs standardOriginalsDialogs();

}  // namespace vlx
