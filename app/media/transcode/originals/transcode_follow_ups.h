#pragma once

#include "app/catalog/scan/media_probe.h"
#include "app/media/transcode/originals/original_swap.h"
#include "app/media/transcode/queue/transcode_job.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vlx {

class LibraryDatabase;
class ServerRescanDebounce;
class SettingsStore;

// What the follow-ups of a finished job tell the rest of the program: the
// notification "transcodeComplete" with the output file and the job's kind.
using TranscodeCompleteNotice = std::function<void(const QString& file, TranscodeJobKind kind)>;
// The program's notice: the event "transcodeComplete" with {"file", "kind"}
// through the notification hook, which the notification service answers.
TranscodeCompleteNotice raiseTranscodeComplete();

// The follow-ups of a job whose converted file is in place: the track list of
// a track surgery stored, the library row of a new version, the NFO beside
// the file while "auto_write_nfo_after_rename" is on, the notice, the server
// rescan and the audit entry (a version's "transcode-create" entry is
// its placement's own record, `placeNewVersion`). Each is best effort: it
// logs its own failure and the job still completes. Blocking: call it on the
// run's worker.
class TranscodeFollowUps {
public:
    TranscodeFollowUps(LibraryDatabase& database, const SettingsStore& settings, ServerRescanDebounce& rescan,
                       TranscodeCompleteNotice notice);

    // After `replaceOriginalWithConverted` (which moved the row and wrote the
    // "transcode-replace" entry): `job.outputPath` becomes the final path. A
    // track surgery's row takes its tracks from `placed`, the probe that
    // checked the file before it took its place (none: the row keeps them).
    void completeReplacement(TranscodeJob& job, const QString& original, const QString& target,
                             const ReplacementResult& replaced,
                             const std::optional<MediaQualityReport>& placed = std::nullopt,
                             const QStringList& extractedSubtitles = {});
    // After a new version was written beside its original at `job.outputPath`.
    void completeVersion(const TranscodeJob& job, const QString& original, const QStringList& extractedSubtitles = {});

    // The rescan after a film, or a file without a library row, changed;
    // only while "auto_rescan_servers_after_rename" is on.
    void scheduleServerRescan();

private:
    void rowChanged(const ConvertedRow& row, const QString& path);

    LibraryDatabase& database_;
    const SettingsStore& settings_;
    ServerRescanDebounce& rescan_;
    TranscodeCompleteNotice notice_;
};

}  // namespace vlx
