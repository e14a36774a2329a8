#pragma once

#include "app/core/guarded_continuation.h"
#include "app/subtitles/ui/align/subtitle_manual_align_dialog.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace vlx {

class LibraryDatabase;
class SettingsStore;
class SubtitleOffsetLane;

// What manual alignment of a library item needs of the application.
struct LibraryManualAlignServices {
    std::shared_ptr<LibraryDatabase> database;
    SubtitleOffsetLane* lane = nullptr;
    BackgroundRunner runner;
    AlignPlaybackFactory playback;
    std::function<std::optional<QString>()> findFfmpeg;
    std::function<Result<AudioSyncResult>(const QString&, const QString&, const SyncProgress&)> analyse;
    SyncDebugReportSave saveDebugReport;
    SettingsStore* settings = nullptr;
};

// Opens manual alignment over `view` for the episode (kind "episode") or
// film `id`, starting at `startingOffset`: its files from the library row,
// the segments of a subtitle generated for its video, and writes through the
// lane. A row without a subtitle or a video says "Cannot open manual
// alignment" instead. `done` hears how many writes were made (0 when none or
// when nothing opened), while `view` exists.
void openLibraryManualAlignment(QWidget* view, const LibraryManualAlignServices& services, qint64 id,
                                const QString& kind, std::optional<double> startingOffset,
                                std::function<void(int writes)> done = {});

}  // namespace vlx
