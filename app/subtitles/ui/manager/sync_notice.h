#pragma once

#include "app/subtitles/manager/sync_action_notices.h"

#include <functional>

class QWidget;

namespace vlx {

// Shows a timing action's notice over the window of `context`: its colour,
// title and text with a "Dismiss" button, for the notices' usual 5 s. A
// notice that links to the Track Record gets "Open Track Record", which
// closes it and calls `openTrackRecord` (no link without one).
void showSyncActionNotice(QWidget* context, const SyncActionNotice& notice,
                          const std::function<void()>& openTrackRecord = {});

}  // namespace vlx
