#include "app/rename/compliance/compliance_state.h"

namespace vlx {

std::shared_ptr<const ComplianceResult> ComplianceState::value() const {
    std::lock_guard lock(mutex_);
    return value_;
}

void ComplianceState::set(std::shared_ptr<const ComplianceResult> value) {
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }
    Q_EMIT changed();
}

bool ComplianceState::setIfEmpty(std::shared_ptr<const ComplianceResult> value) {
    {
        std::lock_guard lock(mutex_);
        if (value_ || !value) return false;
        value_ = std::move(value);
    }
    Q_EMIT changed();
    return true;
}

}  // namespace vlx
