/*
 * Decides which subtitle tracks of a duplicate copy are worth saving because the reference lacks
 * their language. `sidecarLanguagesBesideKeepers` lists the subtitle files next to each reference,
 * and `pickTracksToRescue` combines such a list with the reference's own tracks and picks at most
 * one track per missing language. Languages are compared by `subtitleLanguageKey`, so case and
 * outer spaces do not matter and an untagged track counts as "und".
 */
#include "app/trash/duplicates/duplicate_subtitle_picks.h"

#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/tree_walk.h"

#include <QFileInfo>
#include <QSet>

namespace vlx {
namespace {

const QString kSubtitleKind = QStringLiteral("subtitle");

// The sidecar languages, or none when the folder cannot be listed.
std::optional<QStringList> listedSidecarLanguages(const QString& videoPath, const ScanFileSystem& files) {
    const QFileInfo video(videoPath);
    auto entries = files.listFolder(video.path());
    if (!entries) return std::nullopt;
    const ListedFolder folder{video.path(), std::move(*entries)};
    QStringList languages;
    for (const SubtitleSidecar& sidecar : subtitleSidecarsIn(folder, video.fileName())) {
        if (!sidecar.language) continue;
        const std::optional<FileFacts> facts = files.fileFacts(sidecar.path);
        // An empty sidecar holds no subtitles and must not hide a language that needs saving. When
        // the size cannot be read, the file still counts.
        if (facts && facts->size < 1) continue;
        languages << *sidecar.language;
    }
    return languages;
}

}  // namespace

QString subtitleLanguageName(const std::optional<QString>& language) {
    const QString name = language ? language->trimmed() : QString();
    return name.isEmpty() ? QStringLiteral("und") : name;
}

QString subtitleLanguageKey(const std::optional<QString>& language) {
    return subtitleLanguageName(language).toLower();
}

TrackInventory pickTracksToRescue(const QStringList& languagesBesideReference,
                                  const std::optional<TrackInventory>& copyTracks,
                                  const std::optional<TrackInventory>& referenceTracks) {
    if (!copyTracks) return {};
    const TrackInventory copySubtitles = tracksOfKind(*copyTracks, kSubtitleKind);
    if (copySubtitles.empty()) return {};

    QSet<QString> known;
    if (referenceTracks)
        for (const MediaTrack& track : tracksOfKind(*referenceTracks, kSubtitleKind))
            known.insert(subtitleLanguageKey(track.language));
    for (const QString& language : languagesBesideReference) known.insert(subtitleLanguageKey(language));

    // The map sorts by language, so this list keeps the order of first appearance.
    QStringList order;
    std::map<QString, MediaTrack> kept;
    for (const MediaTrack& track : copySubtitles) {
        const QString language = subtitleLanguageKey(track.language);
        if (known.contains(language)) continue;
        const auto found = kept.find(language);
        if (found == kept.end()) {
            order << language;
            kept.emplace(language, track);
        } else if (found->second.isForced && !track.isForced) {
            // A full track replaces a forced one but keeps its place: en forced, de, en full gives
            // en full, then de. Later full tracks change nothing.
            found->second = track;
        }
    }
    TrackInventory picked;
    for (const QString& language : order) picked.push_back(kept.at(language));
    return picked;
}

std::map<QString, QStringList> sidecarLanguagesBesideKeepers(const std::vector<CopyAndReference>& pairs,
                                                             const ScanFileSystem& files) {
    QStringList paths;
    // Pairs without track data on both sides are left out, and a reference shared by several
    // copies is listed once.
    for (const auto& [copy, reference] : pairs)
        if (copy.tracksJson && reference.tracksJson && !paths.contains(reference.path)) paths << reference.path;
    std::map<QString, QStringList> languages;
    // A folder that cannot be listed leaves its path out of the map, which callers can tell apart
    // from an empty list, meaning no usable sidecar was found.
    for (const QString& path : paths)
        if (std::optional<QStringList> listed = listedSidecarLanguages(path, files)) languages.emplace(path, *listed);
    return languages;
}

}  // namespace vlx
