#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/sync/audio_sync_result.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace vlx {

// Saves a sync result's debug report without holding the screen: the file is
// written on a worker and the text put on the clipboard on the UI thread. The
// future holds the file, or none when only the clipboard got the report.
using SyncDebugReportSave = std::function<QFuture<std::optional<QString>>(const AudioSyncResult&)>;

// Reports go under `appDataFolder` (`SubtitleSyncDebugReport`). Make it and
// call it on the UI thread.
SyncDebugReportSave syncDebugReportSaver(QString appDataFolder, QString versionLabel, BackgroundRunner runner);

}  // namespace vlx
