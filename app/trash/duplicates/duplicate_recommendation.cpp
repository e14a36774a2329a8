/*
 * Chooses which copy of a duplicate group to keep and words the reason. Stored facts are tried
 * first, and they either settle the matter or name the paths that have to be probed;
 * smartRecommend then probes those on a background thread and takes the best ranked file. Both
 * ways drop copies known not to play before ranking, and both mention them in the reason. The
 * result can be written to JSON and read back.
 */
#include "app/trash/duplicates/duplicate_recommendation.h"

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/track_inventory.h"

#include <nlohmann/json.hpp>

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

namespace vlx {

namespace {

const QString kPartSeparator = QStringLiteral(" · ");
const QString kNothingKnown = QStringLiteral("Highest quality score");

// One recommendation probes at a time, so a scan never runs more than two
// probe children however many groups it has.
QThreadPool& recommendationThreads() {
    // One pool serves all callers, so further recommendations wait in its queue until the running
    // one ends.
    static QThreadPool threads;
    threads.setMaxThreadCount(1);
    return threads;
}

QString joinedOrNothingKnown(const QStringList& parts) {
    return parts.isEmpty() ? kNothingKnown : parts.join(kPartSeparator);
}

// Tracks that are absent or yield no inventory come back as an empty list, so callers that must
// tell "no subtitles" from "not known" ask hasTracksJson as well.
TrackInventory subtitleTracks(const std::optional<QString>& tracksJson) {
    const auto inventory = readTrackInventory(tracksJson);
    return inventory ? tracksOfKind(*inventory, QStringLiteral("subtitle")) : TrackInventory{};
}

bool hasTracksJson(const DuplicateGroupMember& member) {
    return member.tracksJson.has_value();
}

// The index must lie within the group; at() throws otherwise. The other copies stay in group
// order, not in order of quality.
DuplicateRecommendation keeping(const DuplicateGroup& group, std::size_t keptIndex, QString reason) {
    DuplicateRecommendation recommendation{group.members.at(keptIndex), {}, std::move(reason)};
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        if (i != keptIndex) recommendation.others.push_back(group.members[i]);
    }
    return recommendation;
}

QString probeReasonText(const MediaQualityReport& report) {
    QStringList parts;
    if (!report.resolution.isEmpty()) parts << report.resolution;
    if (!report.videoCodec.isEmpty()) parts << report.videoCodec.toUpper();
    if (report.verdict == QualityVerdict::good) parts << QStringLiteral("Good quality");
    return joinedOrNothingKnown(parts);
}

// Takes the first ranked file as the best and reads its report without a check, so the list must
// come from rankCopiesByProbe, which drops files without one. No ranked file, or a path that is
// not in the group, gives no recommendation.
std::optional<DuplicateRecommendation> recommendFromProbes(const DuplicateGroup& group, int unplayable,
                                                           const std::vector<ScoredFile>& ranked) {
    if (ranked.empty()) return std::nullopt;
    const ScoredFile& best = ranked.front();
    std::optional<std::size_t> keptIndex;
    for (std::size_t i = 0; i < group.members.size() && !keptIndex; ++i) {
        if (group.members[i].path == best.path) keptIndex = i;
    }
    if (!keptIndex) return std::nullopt;
    DuplicateRecommendation recommendation{group.members[*keptIndex], {}, {}};
    // Goes through the whole group and not the ranking, so copies that were never probed or failed
    // to probe are still listed as others.
    for (const DuplicateGroupMember& member : group.members) {
        if (member.path != best.path) recommendation.others.push_back(member);
    }
    recommendation.reason = withUnplayablePrefix(unplayable, probeReasonText(*best.report));
    return recommendation;
}

}  // namespace

nlohmann::ordered_json duplicateRecommendationToJson(const DuplicateRecommendation& recommendation) {
    nlohmann::ordered_json others = nlohmann::ordered_json::array();
    for (const DuplicateGroupMember& member : recommendation.others) others.push_back(duplicateMemberToJson(member));
    // duplicateRecommendationFromJson reads these same keys, so the two functions have to change
    // together.
    return {{"r", duplicateMemberToJson(recommendation.keep)},
            {"o", std::move(others)},
            {"why", recommendation.reason.toStdString()}};
}

// The copy to keep is required, while a missing list or reason is simply left empty. A field of
// the wrong type, or one copy that cannot be read, fails the whole recommendation.
Result<DuplicateRecommendation> duplicateRecommendationFromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object() || !json.contains("r"))
        return tl::make_unexpected(QStringLiteral("a recommendation names no copy to keep"));
    auto keep = duplicateMemberFromJson(json.at("r"));
    if (!keep) return tl::make_unexpected(keep.error());
    DuplicateRecommendation recommendation{*keep, {}, {}};
    if (json.contains("o")) {
        if (!json.at("o").is_array())
            return tl::make_unexpected(QStringLiteral("a recommendation's other copies are not a list"));
        for (const auto& item : json.at("o")) {
            auto other = duplicateMemberFromJson(item);
            if (!other) return tl::make_unexpected(other.error());
            recommendation.others.push_back(*other);
        }
    }
    if (json.contains("why")) {
        if (!json.at("why").is_string())
            return tl::make_unexpected(QStringLiteral("a recommendation's reason is not a text"));
        recommendation.reason = QString::fromStdString(json.at("why").get<std::string>());
    }
    return recommendation;
}

// A copy counts as playable unless its status is one of these three; one that was never checked,
// or has another status, does too.
bool copyCanBePlayed(const DuplicateGroupMember& member) {
    if (!member.integrityStatus) return true;
    const QString& status = *member.integrityStatus;
    return status != u"StructuralError" && status != u"HashMismatch" && status != u"FileNotFound";
}

RecommendationWithoutProbe recommendFromStoredFacts(const DuplicateGroup& group) {
    RecommendationWithoutProbe result;
    // The empty result has neither a recommendation nor paths to probe, which smartRecommend
    // passes on as "none" at once.
    if (group.members.size() < 2 || group.type == DuplicateGroupType::sameMatch) return result;
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < group.members.size(); ++i) {
        if (copyCanBePlayed(group.members[i])) candidates.push_back(i);
    }
    // When no copy seems playable, all compete again and the unplayable count below becomes 0, so
    // the reason says nothing about unplayable copies.
    if (candidates.empty()) {
        for (std::size_t i = 0; i < group.members.size(); ++i) candidates.push_back(i);
    }
    result.unplayable = int(group.members.size() - candidates.size());
    // A copy without a score ranks below any that scored 0 or more.
    const auto scoreOf = [&](std::size_t i) { return group.members[i].qualityScore.value_or(-1.0); };
    const bool anyScored = std::any_of(candidates.begin(), candidates.end(),
                                       [&](std::size_t i) { return group.members[i].qualityScore.has_value(); });
    if (anyScored) {
        // Scores of 70, none and 85 put the third copy first. The sort is stable, so on equal
        // scores the copy listed earlier in the group is kept.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](std::size_t a, std::size_t b) { return scoreOf(a) > scoreOf(b); });
        DuplicateRecommendation recommendation = keeping(group, candidates.front(), {});
        recommendation.reason =
            withUnplayablePrefix(result.unplayable, qualityReasonText(recommendation.keep, recommendation.others));
        result.recommendation = std::move(recommendation);
        return result;
    }
    // A single remaining candidate needs no probe, even though nothing is known about its quality.
    if (result.unplayable >= 1 && candidates.size() == 1) {
        result.recommendation =
            keeping(group, candidates.front(),
                    withUnplayablePrefix(result.unplayable, QStringLiteral("The one copy that plays")));
        return result;
    }
    // Reached when no candidate has a score and several remain; a filled list is the sign that
    // probing has to decide.
    for (std::size_t i : candidates) result.pathsToProbe << group.members[i].path;
    return result;
}

// The task holds its own copy of the group but just a reference to the probe, so the probe must
// stay alive until the future has finished.
QFuture<std::optional<DuplicateRecommendation>> smartRecommend(const DuplicateGroup& group, MediaProbe& probe) {
    RecommendationWithoutProbe stored = recommendFromStoredFacts(group);
    if (stored.pathsToProbe.isEmpty()) return QtFuture::makeReadyFuture(std::move(stored.recommendation));
    return QtConcurrent::run(
        &recommendationThreads(), [group, stored, &probe]() -> std::optional<DuplicateRecommendation> {
            // A failed probe run ends as no recommendation, so whoever reads the future does not
            // have to handle the exception.
            try {
                return recommendFromProbes(group, stored.unplayable, rankCopiesByProbe(probe, stored.pathsToProbe));
            } catch (const std::exception& error) {
                qWarning().noquote() << "DuplicateDetectionService.smartRecommend error:" << error.what();
                return std::nullopt;
            }
        });
}

std::vector<ScoredFile> rankCopiesByProbe(MediaProbe& probe, const QStringList& paths) {
    std::vector<ScoredFile> ranked = rankFilesByQuality(probe, paths);
    // A file without a report could not be judged; removing it here keeps it from being
    // recommended.
    std::erase_if(ranked, [](const ScoredFile& file) { return !file.report.has_value(); });
    return ranked;
}

// Gives, for example, "1080p · HEVC · Good quality · Score: 82.5", followed by the subtitle note
// if there is one. Parts that are not known are left out.
QString qualityReasonText(const DuplicateGroupMember& kept, const std::vector<DuplicateGroupMember>& others) {
    QStringList parts;
    if (kept.resolution) parts << *kept.resolution;
    if (kept.videoCodec) parts << kept.videoCodec->toUpper();
    if (kept.qualityVerdict == QStringLiteral("good")) parts << QStringLiteral("Good quality");
    if (kept.qualityScore) parts << QStringLiteral("Score: ") + QString::number(*kept.qualityScore, 'f', 1);
    QString text = joinedOrNothingKnown(parts);
    if (const auto note = subtitleAdvantageNote(kept, others)) text += QStringLiteral(" — ") + *note;
    return text;
}

std::optional<QString> subtitleAdvantageNote(const DuplicateGroupMember& kept,
                                             const std::vector<DuplicateGroupMember>& others) {
    // Needs track data for the kept copy and for at least one other; without it, a missing
    // subtitle could not be told from an unknown one.
    if (!hasTracksJson(kept) || std::none_of(others.begin(), others.end(), hasTracksJson)) return std::nullopt;
    const QSet<QString> keptLanguages = subtitleLanguagesOf(kept);
    const bool keptHasTracks = !subtitleTracks(kept.tracksJson).empty();
    QSet<QString> missing;
    bool trackOnlyAdvantage = false;
    for (const DuplicateGroupMember& other : others) {
        if (!hasTracksJson(other)) continue;
        const QSet<QString> languages = subtitleLanguagesOf(other);
        for (const QString& language : languages) {
            if (!keptLanguages.contains(language)) missing.insert(language);
        }
        // Subtitle tracks without a language cannot be compared by language, so they count as an
        // advantage just when the kept copy has no subtitle track at all.
        if (languages.isEmpty() && !subtitleTracks(other.tracksJson).empty() && !keptHasTracks)
            trackOnlyAdvantage = true;
    }
    if (!missing.isEmpty()) {
        // A set has no fixed order, so sorting keeps the text the same each time. If the kept copy
        // has en and the others add fr and de, the note names "de, fr".
        QStringList sorted(missing.begin(), missing.end());
        sorted.sort();
        if (sorted.size() == 1)
            return QStringLiteral("the other copy has a %1 subtitle this one does not").arg(sorted.front());
        return QStringLiteral("the other copies have %1 subtitles this one does not").arg(sorted.join(u", "));
    }
    if (trackOnlyAdvantage) return QStringLiteral("the other copy has a subtitle track this one does not");
    return std::nullopt;
}

// Trimming and lower case make " ENG" and "eng" one language. Tracks without a language are
// skipped, so an empty set does not mean that there are no subtitles.
QSet<QString> subtitleLanguagesOf(const DuplicateGroupMember& member) {
    QSet<QString> languages;
    for (const MediaTrack& track : subtitleTracks(member.tracksJson)) {
        const QString language = track.language.value_or(QString()).trimmed().toLower();
        if (!language.isEmpty()) languages.insert(language);
    }
    return languages;
}

QString withUnplayablePrefix(int unplayable, const QString& reason) {
    // With no unplayable copies the reason stays as it is; with 2 it starts "2 other copies cannot
    // be played · ".
    if (unplayable <= 0) return reason;
    const QString who =
        unplayable == 1 ? QStringLiteral("The other copy") : QStringLiteral("%1 other copies").arg(unplayable);
    return who + QStringLiteral(" cannot be played") + kPartSeparator + reason;
}

}  // namespace vlx
