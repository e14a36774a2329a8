/*
 * Guards the latest result and the stand-alone overview with one mutex, so that storing a result
 * and dropping the overview is one step for readers.
 */
#include "app/naming/compliance/compliance_state.h"

namespace vlx {

std::shared_ptr<const ComplianceResult> ComplianceState::value() const {
    std::lock_guard lock(mutex_);
    return value_;
}

void ComplianceState::set(std::shared_ptr<const ComplianceResult> value) {
    {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
        overview_.reset();
    }
    // Emitted after the lock is released: a directly connected listener may call value() or
    // overview(), which take the same non-recursive mutex and would otherwise hang.
    Q_EMIT changed();
}

bool ComplianceState::setIfEmpty(std::shared_ptr<const ComplianceResult> value) {
    {
        std::lock_guard lock(mutex_);
        if (value_ || !value) return false;
        value_ = std::move(value);
        overview_.reset();
    }
    Q_EMIT changed();
    return true;
}

std::optional<ComplianceOverview> ComplianceState::overview() const {
    std::lock_guard lock(mutex_);
    // Made from the result on each call.
    if (value_) return complianceOverviewOf(*value_);
    return overview_;
}

bool ComplianceState::setOverviewIfEmpty(ComplianceOverview overview) {
    {
        std::lock_guard lock(mutex_);
        if (value_ || overview_) return false;
        overview_ = std::move(overview);
    }
    Q_EMIT changed();
    return true;
}

}  // namespace vlx
