#pragma once

class QWidget;

namespace vlx {

struct DashboardSectionContext;

// "Library changes": the library diff card of the scans, drawn as it is.
QWidget* buildLibraryDiffSection(DashboardSectionContext& context);
// "Library Explorer": not part of this build; the card says so.
QWidget* buildLibraryExplorerSection(DashboardSectionContext& context);
// "Audio issues": how many files the audio balance check flagged, with the
// way to the Audio quality page; follows the stored reports.
QWidget* buildAudioIssuesSection(DashboardSectionContext& context);

}  // namespace vlx
