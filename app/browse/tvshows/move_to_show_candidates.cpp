/*
 * Works out which other shows an episode can be moved to by comparing show folders, not show
 * names. Each candidate keeps one sample episode, whose path then gives the move its target.
 */
#include "app/browse/tvshows/move_to_show_candidates.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/file_changes/path_parts.h"

#include <QDir>
#include <QRegularExpression>

namespace vlx {

QString showFolderForMove(const QString& filePath) {
    // Cleaned first, so doubled slashes or ".." cannot distort the parent. "/tv/Show/Season
    // 2/a.mkv" gives "/tv/Show/Season 2", and the season test then steps up to "/tv/Show".
    const QString folder = parentFolderOf(QDir::cleanPath(filePath));
    static const QRegularExpression seasonWord(QStringLiteral("season\\s*\\d+"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (seasonWord.match(lastSegmentOfPath(folder)).hasMatch()) return parentFolderOf(folder);
    return folder;
}

std::map<QString, LibraryEpisode> moveToShowCandidates(const std::vector<LibraryEpisode>& episodes,
                                                       const LibraryEpisode& episode) {
    const QString ownFolder = showFolderForMove(episode.filePath);
    std::map<QString, LibraryEpisode> candidates;
    for (const LibraryEpisode& other : episodes) {
        const QString name = other.showName.value_or(QString()).trimmed();
        if (name.isEmpty() || showFolderForMove(other.filePath) == ownFolder) continue;
        // try_emplace leaves an existing entry alone, so the first episode met stays the sample
        // for its name.
        candidates.try_emplace(name, other);
    }
    return candidates;
}

QString moveTargetPathOf(const LibraryEpisode& sample) {
    const QString display = sample.displayPath.value_or(QString());
    // A display path that is set but empty also falls back to the file path.
    return display.isEmpty() ? sample.filePath : display;
}

}  // namespace vlx
