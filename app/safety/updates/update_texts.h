#pragma once

#include "app/safety/updates/update_service.h"

#include <QString>

namespace vlx::updates {

// The sentence the updates card shows for a state.
QString updateStatusText(const UpdateState& state);

// What the user does with a verified package on Linux: Velmora does not
// install itself, so the text says where the package is and how to apply it.
QString readyPackageAdvice(const UpdateState& state);

}  // namespace vlx::updates
