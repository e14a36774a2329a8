#include "app/core/unavailable_action.h"

namespace vlx {

QString notInThisBuildReason() {
    return QStringLiteral("Not part of this build yet");
}

QString labelWithReason(const QString& label, const std::optional<QString>& reason) {
    if (!reason) return label;
    return label + QStringLiteral(" — ") + *reason;
}

}  // namespace vlx
