#pragma once

#include "app/safety/updates/update_service.h"

#include <QString>

#include <optional>

namespace vlx::updates {

// The sentence the updates card shows for a state.
QString updateStatusText(const UpdateState& state);

// The running version to weigh a skipped one against: "999.999.999" when
// the running version is not known, so that no skipped version counts as
// newer.
QString appVersionOrMax(const QString& running);

// The skipped version to tell the user about once: a skipped version newer
// than the running one by its numbers, and not the one already told of.
std::optional<QString> decideSkipNotice(const std::optional<QString>& acknowledged, const QString& running,
                                        const std::optional<QString>& skipped);

// What the user does with a verified package on Linux: Velmora does not
// install itself, so the text says where the package is and how to apply it.
QString readyPackageAdvice(const UpdateState& state);

}  // namespace vlx::updates
