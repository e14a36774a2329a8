#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vlx {

class ShellContext;
class TrackRecordSelection;

// The window's one Track Record selection, kept while the window lives so
// that it survives the screen being closed and opened again.
TrackRecordSelection& trackRecordSelection(ShellContext& shell);

// "The Track Record" over the application's services, with the source and
// change-type filters preset; `back` runs on its Back button.
QWidget* makeTrackRecordScreen(ShellContext& shell, const QString& source, const QString& changeType,
                               std::function<void()> back);

}  // namespace vlx
