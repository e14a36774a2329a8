#include "app/safety/credential_entry_rules.h"

#include "app/core/ascii_digits.h"

#include <algorithm>

namespace vlx {

Result<QString> acceptedNewPin(const QString& entry, const QString& confirmation) {
    const QString pin = entry.trimmed();
    if (pin.size() < 4) return tl::make_unexpected(QStringLiteral("PIN must be at least 4 digits."));
    // Only ASCII digits: other scripts' digits look alike but are no PIN the pad can type.
    if (!isAsciiDigits(pin)) {
        return tl::make_unexpected(QStringLiteral("PIN must contain digits only."));
    }
    if (pin != confirmation.trimmed()) return tl::make_unexpected(QStringLiteral("PINs do not match."));
    return pin;
}

Result<QString> acceptedNewPassword(const QString& entry, const QString& confirmation) {
    if (entry.size() < 6) return tl::make_unexpected(QStringLiteral("Password must be at least 6 characters."));
    if (entry != confirmation) return tl::make_unexpected(QStringLiteral("Passwords do not match."));
    return entry;
}

}  // namespace vlx
