/*
 * Finds the subtitle files that belong to a video in its folder, picks the one to prefer and names
 * each for a menu.
 */
#include "app/media/player/subtitle_choices.h"

#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/tree_walk.h"

#include <QFileInfo>

namespace vlx {

std::vector<SubtitleChoice> subtitleChoicesBeside(const QString& videoPath) {
    const QFileInfo video(videoPath);
    ListedFolder folder{video.absolutePath(), {}};
    auto entries = localFileSystem().listFolder(folder.path);
    // A folder that cannot be listed gives no choices, the same as one without subtitles.
    if (!entries) return {};
    folder.entries = std::move(*entries);
    std::vector<SubtitleChoice> choices;
    for (SubtitleSidecar& sidecar : subtitleSidecarsIn(folder, video.fileName())) {
        choices.push_back({std::move(sidecar.language), std::move(sidecar.path)});
    }
    return choices;
}

// The result points into `choices`, so it holds only while that vector lives unchanged. It is null
// when the list is empty.
const SubtitleChoice* preferredSubtitleChoice(const std::vector<SubtitleChoice>& choices) {
    for (const SubtitleChoice& choice : choices) {
        if (choice.language == QLatin1String("en")) return &choice;
    }
    return choices.empty() ? nullptr : &choices.front();
}

QString subtitleOptionLabel(const SubtitleChoice& choice) {
    if (choice.language) return choice.language->toUpper();
    // With no separator the cut is -1, and mid(0) keeps the whole path.
    const qsizetype cut =
        std::max(choice.path.lastIndexOf(QLatin1Char('/')), choice.path.lastIndexOf(QLatin1Char('\\')));
    return choice.path.mid(cut + 1);
}

}  // namespace vlx
