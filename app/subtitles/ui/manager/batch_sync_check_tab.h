#pragma once

class QWidget;

namespace vlx {

class SubtitleManagerState;

// The "Batch sync check" tab: what the quick whole-library timing check does
// and the button that runs it (SubtitleManagerState::checkSubtitleSpans).
// Its notices are shown only while the screen is open.
QWidget* makeBatchSyncCheckTab(SubtitleManagerState& state, QWidget* parent);

}  // namespace vlx
