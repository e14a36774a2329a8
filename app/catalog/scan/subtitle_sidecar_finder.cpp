/*
 * Pairs subtitle files with videos by comparing stems within one folder listing. The constructor
 * reads the listing once into subtitles and exact-case video stems, and matchesFor only reads
 * these, so asking for another video needs no new pass over the entries.
 */
#include "app/catalog/scan/subtitle_sidecar_finder.h"

#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/core/file_name_split.h"

namespace vlx {

SidecarCandidates::SidecarCandidates(const std::vector<FsEntry>& entries) {
    for (const FsEntry& entry : entries) {
        if (entry.type == FsEntryType::file && isSafeVideoPath(entry.name)) videoStems_.insert(fileStemOf(entry.name));
        if (!isSubtitleFile(entry)) continue;
        QString stem = fileStemOf(entry.name);
        QString lower = stem.toLower();
        subtitles_.push_back({entry.name, std::move(stem), std::move(lower)});
    }
}

std::vector<SidecarMatch> SidecarCandidates::matchesFor(const QString& videoName) const {
    std::vector<SidecarMatch> matches;
    if (subtitles_.empty()) return matches;
    const QString stem = fileStemOf(videoName);
    const QString lowerStem = stem.toLower();
    for (const Subtitle& subtitle : subtitles_) {
        const QString& lower = subtitle.lowerStem;
        // The dot keeps "Show2.srt" away from "Show.mkv".
        if (lower != lowerStem && !lower.startsWith(lowerStem + QLatin1Char('.'))) continue;
        const QString lead = subtitle.stem.left(stem.size());
        // Only an exact stem claims a sidecar: with "Show.mkv" and "show.mkv" present, "SHOW.srt"
        // goes to both.
        if (lead != stem && videoStems_.contains(lead)) continue;
        // The rest starts with the dot, whose empty first part is dropped; an equal stem gives an
        // empty list.
        matches.push_back({subtitle.name, subtitle.stem.mid(stem.size()).split(QLatin1Char('.'), Qt::SkipEmptyParts)});
    }
    return matches;
}

std::vector<SidecarMatch> matchSubtitleSidecars(const std::vector<FsEntry>& entries, const QString& videoName) {
    return SidecarCandidates(entries).matchesFor(videoName);
}

}  // namespace vlx
