/*
 * Connects the duplicates' delete runs to SubtitleRescueService: the filled callback passes each
 * save on, and the service's results come back as one outcome per track. The callback holds the
 * database getter, so what that getter refers to must live until the last save.
 */
#include "app/subtitles/files/duplicate_subtitle_rescue_hook.h"

#include "app/subtitles/files/subtitle_rescue_service.h"
#include "app/yard/rename_provider.h"

namespace vlx {

std::vector<SubtitleRescueOutcome> rescueDuplicateSubtitles(LibraryDatabase& database,
                                                            const std::optional<QString>& ffmpeg,
                                                            const QString& source, const QString& besideFile,
                                                            const TrackInventory& tracks, std::stop_token stop) {
    const SubtitleRescueService service(database, ffmpeg, {std::nullopt, std::move(stop)});
    const auto saved = service.saveEmbeddedSubtitles(source, besideFile, tracks);
    std::vector<SubtitleRescueOutcome> outcomes;
    for (size_t i = 0; i < tracks.size(); ++i) {
        // No free name left ends the whole save: every track stays unsaved
        // for that reason, so the copy is kept.
        if (!saved) {
            outcomes.push_back({tracks[i], std::nullopt, saved.error()});
            continue;
        }
        // Matched by position, so the service has to return one result for each track, in the
        // order it was given them.
        const SubtitleRescueResult& result = (*saved)[i];
        // An empty error text stands for a track whose result carries no error.
        outcomes.push_back({result.track, result.savedPath, result.error.value_or(QString())});
    }
    return outcomes;
}

void fillDuplicateSubtitleRescue(RenameProvider& rename, std::function<LibraryDatabase&()> database) {
    // The getter is moved into the callback and called only when a save runs, not while filling.
    rename.laterAreas().rescueSubtitles.fill(
        [database = std::move(database)](const std::optional<QString>& ffmpeg, const QString& source,
                                         const QString& besideFile, const TrackInventory& tracks,
                                         std::stop_token stop) -> std::optional<std::vector<SubtitleRescueOutcome>> {
            return rescueDuplicateSubtitles(database(), ffmpeg, source, besideFile, tracks, std::move(stop));
        });
}

void clearDuplicateSubtitleRescue(RenameProvider& rename) {
    rename.laterAreas().rescueSubtitles.clear();
}

}  // namespace vlx
