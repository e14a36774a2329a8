#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// A section the dashboard can show as a card: its id (stored in a card's
// "sectionId") and its name in the customize dialog and on card labels.
struct DashboardSection {
    QString id;
    QString title;
};

// Every registered section, in the order the customize dialog offers them.
const std::vector<DashboardSection>& dashboardSections();

// The section of exactly this id (case-sensitive), if there is one.
std::optional<DashboardSection> dashboardSection(const QString& id);

}  // namespace vlx
