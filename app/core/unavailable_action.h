#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The reason given for an action whose work belongs to a part of the
// application that this build does not have: the service behind it was left
// out, so the action is offered disabled with these words.
QString notInThisBuildReason();

// A label as shown: alone, or followed by " — " and the reason it cannot be chosen.
QString labelWithReason(const QString& label, const std::optional<QString>& reason);

}  // namespace vlx
