#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vlx {

enum class DeleteCredentialResult { allowed, wrongCredential, cancelled };

// Asks for the PIN or password before a delete when the app lock requires one.
// No lock can be set in this version, so it answers allowed without asking; the
// confirmation the screen shows before it is what the user sees.
DeleteCredentialResult checkDeleteCredential(QWidget* context, const QString& reason);
// The same as allowed (true), refused (false) or cancelled (nothing).
std::optional<bool> deleteCredentialAllowed(QWidget* context, const QString& reason);

}  // namespace vlx
