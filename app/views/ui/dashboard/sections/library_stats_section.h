#pragma once

class QWidget;

namespace vlx {

struct DashboardSectionContext;

// "Library stats": the episode and film counts, the storage they take with
// its trend since the previous daily snapshot, and the subtitle coverage;
// every tile opens the files it counts.
QWidget* buildLibraryStatsSection(DashboardSectionContext& context);

}  // namespace vlx
