#include "app/subtitles/files/sidecar_rename_plan.h"

#include "app/catalog/scan/path_access_guard.h"
#include "app/core/file_name_split.h"
#include "app/file_changes/path_parts.h"
#include "app/file_changes/sidecars/sidecar_names.h"
#include "app/platform/file_ops/clean_paths.h"
#include "app/subtitles/files/sidecar_name_grammar.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace vlx {
namespace {

// The lowered extension of a name or of a path's file name.
QString lowerExtensionOf(const QString& nameOrPath) {
    return fileExtensionOf(fileNameOf(nameOrPath)).toLower();
}

bool isRenamedSidecarKind(const QString& extension) {
    static const QSet<QString> kinds{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                     QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("idx"),
                                     QStringLiteral("mks")};
    return kinds.contains(extension);
}

bool continuesLower(const QString& lower, const QString& lowerStem) {
    return lower == lowerStem || lower.startsWith(lowerStem + QLatin1Char('.'));
}

struct CandidateParts {
    QString path;
    QString folder;  // as QFileInfo::absolutePath gives it
    QString name;
};

struct TakenSidecar {
    QString path;
    SubtitleNameFacts facts;
    int rank = 0;
};

QString pairKey(const TakenSidecar& sidecar) {
    const SubtitleNameFacts& facts = sidecar.facts;
    return QStringList{QFileInfo(sidecar.path).absolutePath(), facts.stem.toLower(),
                       QString::number(facts.copyIndex.value_or(1)), facts.language.value_or(QString()),
                       facts.flags.join(u',')}
        .join(QChar(0));
}

}  // namespace

std::vector<SidecarRenameOutcome> planSidecarRenames(const QStringList& candidates, const QString& newVideoPath,
                                                     const std::function<bool(const QString&)>& exists,
                                                     const QString& oldVideoPath) {
    // Asked for each video of a batch: a clean absolute path is taken apart
    // by its text alone.
    const QString oldFolder = videoFolderOf(oldVideoPath);
    const QString oldStem = fileStemOf(fileNameOf(oldVideoPath));
    const QString lowerStem = oldStem.toLower();
    const QString newFolder = videoFolderOf(newVideoPath);
    const QString newStem = fileStemOf(fileNameOf(newVideoPath));

    // Each candidate's folder and name, taken apart once.
    std::vector<CandidateParts> parts;
    parts.reserve(static_cast<std::size_t>(candidates.size()));
    for (const QString& path : candidates) parts.push_back({path, videoFolderOf(path), fileNameOf(path)});

    QStringList videoStems;
    QSet<QString> exactVideoStems;
    for (const CandidateParts& file : parts) {
        if (file.folder != oldFolder || !isSafeVideoPath(file.name)) continue;
        videoStems << fileStemOf(file.name).toLower();
        exactVideoStems.insert(fileStemOf(file.name));
    }
    const bool alone = videoStems.size() == 1;
    QStringList longerVideos;
    for (const QString& stem : std::as_const(videoStems)) {
        if (stem.size() > lowerStem.size() && stem.startsWith(lowerStem + QLatin1Char('.'))) longerVideos << stem;
    }

    std::vector<TakenSidecar> taken;
    for (const CandidateParts& file : parts) {
        const QString& path = file.path;
        const QString& name = file.name;
        if (!isRenamedSidecarKind(lowerExtensionOf(name))) continue;
        const SidecarPlace place = file.folder == oldFolder ? SidecarPlace::beside : sidecarPlace(path, oldFolder);
        if (place == SidecarPlace::elsewhere) continue;
        const QString lowerName = fileStemOf(name).toLower();
        if (place == SidecarPlace::beside &&
            std::any_of(longerVideos.cbegin(), longerVideos.cend(),
                        [&](const QString& longer) { return continuesLower(lowerName, longer); })) {
            continue;
        }
        SubtitleNameFacts facts = parseSubtitleName(name, oldStem);
        // "show.en.srt" beside both "Show.mkv" and "show.mkv" is the second's.
        const QString lead = facts.stem.left(oldStem.size());
        const bool matches =
            continuesLower(facts.stem.toLower(), lowerStem) && (lead == oldStem || !exactVideoStems.contains(lead));
        const bool inFolder = place != SidecarPlace::beside;
        if (!matches && !(inFolder && alone)) continue;
        if (place == SidecarPlace::languageFolder && !facts.language) {
            facts.language = knownLanguageCode(fileNameOf(file.folder).trimmed().toLower());
        }
        const int rank = int(place) + (matches ? 0 : 10);
        taken.push_back({path, std::move(facts), rank});
    }
    std::sort(taken.begin(), taken.end(), [](const TakenSidecar& a, const TakenSidecar& b) {
        return std::tie(a.rank, a.path) < std::tie(b.rank, b.path);
    });

    QHash<QString, QSet<QString>> pairs;
    for (const TakenSidecar& sidecar : taken) {
        const QString extension = lowerExtensionOf(sidecar.path);
        if (extension == QLatin1String("sub") || extension == QLatin1String("idx")) {
            pairs[pairKey(sidecar)].insert(extension);
        }
    }

    std::vector<SidecarRenameOutcome> outcomes;
    QSet<QString> claimed;
    for (const TakenSidecar& sidecar : taken) {
        const QString extension = lowerExtensionOf(sidecar.path);
        if (extension == QLatin1String("sub") || extension == QLatin1String("idx")) {
            if (pairs.value(pairKey(sidecar)).size() < 2) {
                outcomes.push_back({sidecar.path, std::nullopt,
                                    extension == QLatin1String("idx")
                                        ? QStringLiteral("its .sub partner is missing, and an .idx alone is unusable")
                                        : QStringLiteral("its .idx partner is missing, and a .sub alone is unusable")});
                continue;
            }
        }
        const std::optional<QString> newName = sidecarNameForStem(sidecar.facts, newStem);
        if (!newName) {
            outcomes.push_back({sidecar.path, std::nullopt,
                                QStringLiteral("its language is not in the file name, so VLX will not guess one")});
            continue;
        }
        // Letter case makes two names here: targets are compared exactly.
        const QString target = cleanedPath(newFolder + QLatin1Char('/') + *newName);
        const QString source = cleanedPath(sidecar.path);
        if (target == source) continue;
        if (claimed.contains(target)) {
            outcomes.push_back(
                {sidecar.path, std::nullopt, QStringLiteral("another subtitle in this batch takes the same name")});
            continue;
        }
        const bool caseOnly = target.compare(source, Qt::CaseInsensitive) == 0;
        if (caseOnly || !exists(target)) {
            claimed.insert(target);
            outcomes.push_back({sidecar.path, target, std::nullopt});
            continue;
        }
        outcomes.push_back(
            {sidecar.path, std::nullopt, QStringLiteral("a file called %1 already exists").arg(*newName)});
    }
    return outcomes;
}

void installSidecarRenamePlan() {
    subtitleRenamePlannerHook().fill(planSidecarRenames);
}

}  // namespace vlx
