#include "app/catalog/scan/subtitle_sidecar_finder.h"

#include "app/catalog/scan/episode_film_writer.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"

#include <QSet>

namespace vlx {
namespace {

QString stemOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

std::vector<SidecarMatch> matchSubtitleSidecars(const std::vector<FsEntry>& entries, const QString& videoName) {
    const QString stem = stemOf(videoName);
    const QString lowerStem = stem.toLower();
    QSet<QString> videoStems;
    for (const FsEntry& entry : entries) {
        if (entry.type == FsEntryType::file && isSafeVideoPath(entry.name)) videoStems.insert(stemOf(entry.name));
    }
    std::vector<SidecarMatch> matches;
    for (const FsEntry& entry : entries) {
        if (!isSubtitleFile(entry)) continue;
        const QString sidecarStem = stemOf(entry.name);
        const QString lower = sidecarStem.toLower();
        if (lower != lowerStem && !lower.startsWith(lowerStem + QLatin1Char('.'))) continue;
        const QString lead = sidecarStem.left(stem.size());
        if (lead != stem && videoStems.contains(lead)) continue;
        matches.push_back({entry.name, sidecarStem.mid(stem.size()).split(QLatin1Char('.'), Qt::SkipEmptyParts)});
    }
    return matches;
}

}  // namespace vlx
