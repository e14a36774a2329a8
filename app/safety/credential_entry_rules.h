#pragma once

#include <QString>

#include "app/base/result.h"

namespace vlx {

// What the setup panels accept as a new PIN or password: the text to store,
// or the sentence that says why it is refused.

// The PIN is taken without surrounding white space: at least 4 characters,
// the digits 0 to 9 only, and equal to its confirmation (also trimmed). The
// checks run in that order, so a short PIN is called short even when its
// confirmation differs.
Result<QString> acceptedNewPin(const QString& entry, const QString& confirmation);

// The password is taken exactly as typed, white space included: at least 6
// UTF-16 code units, and exactly equal to its confirmation.
Result<QString> acceptedNewPassword(const QString& entry, const QString& confirmation);

}  // namespace vlx
