/*
 * Finds the subtitles that belong to a video in two separate ways. The listing functions read the
 * video's folder from disk and yield each matching file with a language taken from its name;
 * `listSidecarsSync` is `listSidecarsOrWhyNot` with the reason dropped. `chooseSweepSubtitle`
 * never touches the disk: it picks one name out of the list it is given. The two read a language
 * by different rules, so they can disagree about the same name.
 */
#include "app/subtitles/files/sidecar_discovery.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/catalog/scan/path_access_guard.h"
#include "app/catalog/scan/scan_file_system.h"
#include "app/catalog/scan/subtitle_sidecar_finder.h"
#include "app/core/file_name_split.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace vlx {
namespace {

// Compares exactly, so callers lower-case the part first. "hi" counts as a tag here, which is why
// the listing gives no language for "Show.hi.srt".
bool isTagPart(const QString& lower) {
    static const QSet<QString> tags{QStringLiteral("forced"), QStringLiteral("sdh"), QStringLiteral("hi"),
                                    QStringLiteral("cc"), QStringLiteral("default")};
    return tags.contains(lower);
}

bool isWholeNumber(const QString& part) {
    // `all_of` is true for an empty range, so the empty part has to be ruled out first.
    return !part.isEmpty() && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isDigit(); });
}

struct VideoListing {
    QString folder;
    QString videoName;
    std::vector<FsEntry> entries;
};

// The video's folder; a folder that is not there lists as empty, one that is
// there but cannot be listed gives the reason.
Result<VideoListing> listVideoFolder(const QString& videoPath) {
    // `absolutePath` resolves a relative video path against the working directory, so the paths
    // built from this folder are absolute.
    const QFileInfo video(videoPath);
    const QString folder = video.absolutePath();
    if (!localFileSystem().exists(folder)) return VideoListing{folder, video.fileName(), {}};
    auto listed = localFileSystem().listFolder(folder);
    if (!listed) return tl::make_unexpected(listed.error());
    return VideoListing{folder, video.fileName(), std::move(*listed)};
}

// A copy number as a sidecar name writes it: a whole number of at least 2 in
// at most three digits.
std::optional<int> sweepCopyIndexOf(const QString& part) {
    // The length limit keeps a year such as "1999" from being read as a copy number.
    if (part.size() > 3 || !isWholeNumber(part)) return std::nullopt;
    const int index = part.toInt();
    return index >= 2 ? std::optional<int>(index) : std::nullopt;
}

// What stands between the video's stem and the extension. A copy index of 1 means that the name
// carries no copy number.
struct SweepSuffix {
    int copyIndex = 1;
    std::optional<QString> language;
};

// Takes the copy number off either end first, then the tags off the back, and accepts a language
// only if it is all that remains: "2.en.forced" loses 2, then "forced", and gives copy 2 in "en".
SweepSuffix readSweepSuffix(const QString& suffix) {
    static const QRegularExpression languagePattern(QStringLiteral("^[a-z]{2,3}$"),
                                                    QRegularExpression::CaseInsensitiveOption);
    QStringList parts = suffix.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    SweepSuffix read;
    // A number that is the only part is left alone, so "Show.2.srt" keeps copy index 1 and has no
    // language.
    if (parts.size() >= 2) {
        if (const auto first = sweepCopyIndexOf(parts.front())) {
            read.copyIndex = *first;
            parts.removeFirst();
        } else if (const auto last = sweepCopyIndexOf(parts.back())) {
            read.copyIndex = *last;
            parts.removeLast();
        }
    }
    while (parts.size() > 1 && isTagPart(parts.back().toLower())) parts.removeLast();
    // The tag loop stops at one part, so a lone "hi" is read as a language here. Two parts left
    // over, as in "en.commentary", give none.
    if (parts.size() == 1 && languagePattern.match(parts.front()).hasMatch()) read.language = parts.front().toLower();
    return read;
}

}  // namespace

std::vector<FoundSidecar> listSidecarsSync(const QString& videoPath) {
    return listSidecarsOrWhyNot(videoPath).value_or(std::vector<FoundSidecar>{});
}

Result<std::vector<FoundSidecar>> listSidecarsOrWhyNot(const QString& videoPath) {
    std::vector<FoundSidecar> listed;
    const auto listing = listVideoFolder(videoPath);
    if (!listing) return tl::make_unexpected(listing.error());
    for (const SidecarMatch& match : matchSubtitleSidecars(listing->entries, listing->videoName)) {
        std::optional<QString> language;
        for (const QString& part : match.suffixParts) {
            const QString lower = part.toLower();
            // Numbers are passed over before the length test, or the 10 in "Show.10.fr.srt" would
            // pass for a language. A longer part such as "pt-br" is skipped too.
            if (isTagPart(lower) || isWholeNumber(lower) || (lower.size() != 2 && lower.size() != 3)) continue;
            language = lower;
            break;
        }
        listed.push_back({listing->folder + QLatin1Char('/') + match.name, language});
    }
    return listed;
}

std::optional<SweepSubtitleChoice> chooseSweepSubtitle(const QString& videoFileName, const QStringList& folderNames) {
    static const QSet<QString> sweepExtensions{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                               QStringLiteral("vtt"), QStringLiteral("sub")};
    const QString stem = fileStemOf(videoFileName);
    const QString lowerStem = stem.toLower();
    const QString lowerPrefix = lowerStem + QLatin1Char('.');
    // This pass over the videos must finish before any subtitle is judged, since a subtitle can
    // come before its video in the list. Stems keep their case in the set but are lower-cased in
    // the list.
    QStringList longerVideos;
    QSet<QString> exactVideoStems;
    for (const QString& name : folderNames) {
        if (!isSafeVideoPath(name)) continue;
        const QString other = fileStemOf(name);
        exactVideoStems.insert(other);
        const QString lower = other.toLower();
        if (lower.size() > lowerStem.size() && lower.startsWith(lowerPrefix)) longerVideos << lower;
    }

    struct Ranked {
        int rank;
        int copyIndex;
        QString name;
        std::optional<QString> language;
    };
    std::optional<Ranked> best;
    for (const QString& name : folderNames) {
        if (!sweepExtensions.contains(fileExtensionOf(name).toLower())) continue;
        const QString subtitleStem = fileStemOf(name);
        // Ends the search even if a better labelled file such as "Show.en.srt" is in the folder.
        // With both "Show.srt" and "Show.ass" the first in the list wins.
        if (subtitleStem == stem) return SweepSubtitleChoice{name, std::nullopt};
        const QString lower = subtitleStem.toLower();
        if (!lower.startsWith(lowerPrefix)) continue;
        // "show.en.srt" beside both "Show.mkv" and "show.mkv" is the second's.
        const QString lead = subtitleStem.left(stem.size());
        if (lead != stem && exactVideoStems.contains(lead)) continue;
        // Beside "Show.mkv" and "Show.Extended.mkv", the file "Show.Extended.en.srt" belongs to
        // the second and is no candidate for the first.
        const bool ofLongerVideo = std::any_of(longerVideos.cbegin(), longerVideos.cend(), [&](const QString& other) {
            return lower == other || lower.startsWith(other + QLatin1Char('.'));
        });
        if (ofLongerVideo) continue;
        const SweepSuffix suffix = readSweepSuffix(subtitleStem.mid(stem.size() + 1));
        // The lowest rank wins: "Show.en.srt" has 0, "Show.2.en.srt" has 1 and "Show.forced.srt"
        // has 2.
        const int rank = !suffix.language ? 2 : (suffix.copyIndex == 1 ? 0 : 1);
        const Ranked candidate{rank, suffix.copyIndex, name, suffix.language};
        // The name settles ties, so the order of the list does not matter here: "Show.de.srt" wins
        // over "Show.en.srt".
        if (!best || std::tie(candidate.rank, candidate.copyIndex, candidate.name) <
                         std::tie(best->rank, best->copyIndex, best->name)) {
            best = candidate;
        }
    }
    if (!best) return std::nullopt;
    return SweepSubtitleChoice{best->name, best->language};
}

}  // namespace vlx
