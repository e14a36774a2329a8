#pragma once

#include "app/subtitles/manager/sync_action_notices.h"

#include <functional>

class QWidget;

namespace vlx {

// Shows a timing action's notice over the window of `context`: its colour,
// title and text with a "Dismiss" button, for the notices' usual 5 s. A
// notice that links to the Track Record gets "Open Track Record", which
// closes it and calls `openTrackRecord`, one that offers manual alignment
// "Adjust manually…", which closes it and calls `adjustManually` (no link
// without its call).
void showSyncActionNotice(QWidget* context, const SyncActionNotice& notice,
                          const std::function<void()>& openTrackRecord = {},
                          const std::function<void()>& adjustManually = {});

}  // namespace vlx
