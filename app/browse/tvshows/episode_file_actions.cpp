/*
 * Copies a library episode into the target that file actions take, flagged as an episode and shown
 * under the title the caller passes in.
 */
#include "app/browse/tvshows/episode_file_actions.h"

namespace vlx {

FileActionTarget episodeFileActionTarget(const LibraryEpisode& episode, const QString& title) {
    FileActionTarget target;
    target.path = episode.filePath;
    target.rowId = episode.id;
    target.isEpisode = true;
    target.displayName = title;
    target.fileName = episode.fileName;
    target.fileMissing = episode.isMissing;
    target.subtitlePath = episode.subtitlePath;
    target.tracksJson = episode.tracksJson;
    return target;
}

}  // namespace vlx
