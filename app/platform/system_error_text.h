#pragma once

#include <QString>

namespace vlx {

// The system's own words for an errno value, as the user's locale spells them.
QString systemErrorText(int error);

// The words for errno as it stands now: call it straight after the failing
// call, before anything else can change errno.
QString lastSystemErrorText();

}  // namespace vlx
