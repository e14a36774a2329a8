#pragma once

#include <QWidget>

namespace vlx {

struct DashboardSectionContext;

// The "Metadata & servers" section: match status chips, open match issues,
// the connected media servers with what is known of each, and the watch
// activity of the last 30 days. Only the header while collapsed.
QWidget* buildMetadataServersSection(DashboardSectionContext& context);

}  // namespace vlx
