#pragma once

#include "app/catalog/scan/scan_file_system.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace vlx {

// One subtitle file of a folder that belongs to a video: its name and the
// dot-separated parts of its stem after the video's stem (empty parts
// dropped), so "Show.en.forced.srt" beside "Show.mkv" gives en, forced.
struct SidecarMatch {
    QString name;
    QStringList suffixParts;
};

// The subtitle files (.srt, .ass, .ssa, .vtt, .smi, .sub, any case; files
// only, links and folders never) among a folder's entries whose stem equals
// the video's stem or begins with it and a dot, letter case aside, in listing
// order. Letter case is two names here, so a sidecar whose leading part
// matches another video of the folder exactly ("show.en.srt" beside
// "show.mkv") belongs to that one and not to "Show.mkv". The one rule every
// finder of a video's subtitles reads a listing by.
std::vector<SidecarMatch> matchSubtitleSidecars(const std::vector<FsEntry>& entries, const QString& videoName);

// The same rule with a folder's listing read once: its subtitle files and the
// stems of its videos, for asking about each video of the folder in turn.
class SidecarCandidates {
public:
    explicit SidecarCandidates(const std::vector<FsEntry>& entries);
    std::vector<SidecarMatch> matchesFor(const QString& videoName) const;

private:
    struct Subtitle {
        QString name;
        QString stem;
        QString lowerStem;
    };
    std::vector<Subtitle> subtitles_;
    QSet<QString> videoStems_;
};

}  // namespace vlx
