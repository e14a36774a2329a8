#pragma once

class QWidget;

namespace vlx {

struct DashboardSectionContext;

// "Library changes": the library diff card of the scans, drawn as it is.
QWidget* buildLibraryDiffSection(DashboardSectionContext& context);
// "Library Explorer": the library grouped and measured as a chart, with saved
// views; one card per dashboard, kept across redraws.
QWidget* buildLibraryExplorerSection(DashboardSectionContext& context);
// "Audio issues": an empty placeholder of no size, so the card leaves only
// its gap on the page.
QWidget* buildAudioIssuesSection(DashboardSectionContext& context);

}  // namespace vlx
