#pragma once

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/base/result.h"
#include "app/subtitles/sync/audio_sync_result.h"

#include <QString>

#include <functional>
#include <optional>

namespace vlx {

// Everything the offset search saw and decided for one result, with the
// thresholds in force, without the "app" object. Pure.
Json toSyncDebugJson(const AudioSyncResult& result);

// The report document: the result's JSON, then "app" with the version text,
// the platform and the local time it was made.
Json buildSyncDebugDocument(const AudioSyncResult& result, const QString& versionLabel, const QDateTime& generatedAt);

// "<local time, ':' as '-', no fraction> <video file name made safe>.json":
// every character but ASCII letters, digits, "_", "-", "." and blank in the
// name becomes "_".
QString syncDebugReportFileName(const QString& videoPath, const QDateTime& generatedAt);

// Saves a sync result's debug report for the user to look at or send on: the
// text goes to the clipboard and to "debug/subtitle-sync/<name>" under the
// application-data folder. Nothing is ever uploaded. The clipboard belongs to
// the screens, so they hand in how to reach it.
class SubtitleSyncDebugReport {
public:
    // Puts the text on the clipboard; an error says why it could not.
    using ClipboardWriter = std::function<Result<void>(const QString& text)>;

    SubtitleSyncDebugReport(QString appDataFolder, ClipboardWriter clipboard, QString versionLabel,
                            const Clock& clock = SystemClock::instance());

    // The report of `result` for the video: copied to the clipboard whatever
    // becomes of the file, then written (replacing a report of the same name).
    // The written file's path, or nothing when the folder or the file could not
    // be written. Failures go to the application log. Blocking (disk).
    std::optional<QString> exportReport(const AudioSyncResult& result, const QString& videoPath) const;

    // The folder the reports go to.
    QString reportFolder() const;

private:
    QString appDataFolder_;
    ClipboardWriter clipboard_;
    QString versionLabel_;
    const Clock& clock_;
};

}  // namespace vlx
