#include "app/views/ui/dashboard/dashboard_section_context.h"

namespace vlx {

QObject* DashboardSectionStates::find(const QString& key) const {
    const auto found = states_.find(key);
    return found == states_.end() ? nullptr : found->second.data();
}

QObject* DashboardSectionStates::keep(const QString& key, QObject* state) {
    states_[key] = state;
    return state;
}

}  // namespace vlx
