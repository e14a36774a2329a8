/*
 * Turns the recommendations of the duplicate groups into one delete plan, and derives from it what
 * a delete run needs. planRecommendations fills the list of files and two maps keyed by path;
 * planPairs and planDeleteJobs look each file up in those maps, so a plan must hold an entry for
 * each file it lists. planSubtitlesToRescue goes through the pairs and yields a map of tracks in
 * the form planDeleteJobs takes. The remaining functions serve the delete of a single copy and the
 * texts shown for it.
 */
#include "app/trash/duplicates/duplicate_cleanup_plan.h"

#include "app/trash/duplicates/duplicate_subtitle_picks.h"

#include <QFileInfo>

namespace vlx {

RecommendationPlan planRecommendations(const std::vector<DuplicateGroupRow>& rows) {
    struct Recorded {
        DuplicateGroupMember copy;
        DuplicateGroupMember kept;
        // Points into `rows`, which stays alive for the whole call; the group is copied only for a
        // file that ends up in the plan.
        const DuplicateGroup* group;
    };
    RecommendationPlan plan;
    std::vector<Recorded> recorded;
    QSet<QString> recordedPaths;
    for (const DuplicateGroupRow& row : rows) {
        if (!row.recommendation || row.group.type == DuplicateGroupType::sameMatch) continue;
        ++plan.groupCount;
        plan.keptPaths.insert(row.recommendation->keep.path);
        for (const DuplicateGroupMember& other : row.recommendation->others) {
            if (recordedPaths.contains(other.path)) continue;
            recordedPaths.insert(other.path);
            recorded.push_back({other, row.recommendation->keep, &row.group});
        }
    }
    // A second pass is needed because a later row can keep a copy that an earlier row would
    // delete. If row 1 keeps A over B and row 2 keeps B over C, both B and C are recorded, but
    // keptPaths holds B by now, so only C is planned.
    for (const Recorded& entry : recorded) {
        if (plan.keptPaths.contains(entry.copy.path)) continue;
        plan.filesToDelete.push_back(entry.copy);
        plan.keptCopyByPath.emplace(entry.copy.path, entry.kept);
        plan.groupByPath.emplace(entry.copy.path, *entry.group);
        plan.bytes += entry.copy.size.value_or(0);
    }
    return plan;
}

std::optional<DuplicateGroupMember> referenceCopyFor(const DuplicateGroupRow& row, const DuplicateGroupMember& copy) {
    if (row.recommendation && row.recommendation->keep.path != copy.path) return row.recommendation->keep;
    for (const DuplicateGroupMember& member : row.group.members)
        if (member.path != copy.path) return member;
    return std::nullopt;
}

TrackInventory subtitlesToRescue(const DuplicateGroupMember& copy, const DuplicateGroupMember& reference,
                                 const std::map<QString, QStringList>& languagesBesideKeepers) {
    if (!copy.tracksJson || !reference.tracksJson) return {};
    const std::optional<TrackInventory> copyTracks = readTrackInventory(copy.tracksJson);
    const std::optional<TrackInventory> referenceTracks = readTrackInventory(reference.tracksJson);
    // A stored list that yields no inventory is treated like a missing one: no track is offered
    // for saving.
    if (!copyTracks || !referenceTracks) return {};
    const auto beside = languagesBesideKeepers.find(reference.path);
    // No entry means the reference's folder was not read: it counts as having
    // no subtitle files, rather than being read again here on the UI thread.
    const QStringList languages = beside == languagesBesideKeepers.end() ? QStringList{} : beside->second;
    return pickTracksToRescue(languages, copyTracks, referenceTracks);
}

std::vector<CopyAndReference> planPairs(const RecommendationPlan& plan) {
    std::vector<CopyAndReference> pairs;
    // at() throws for a path without a kept copy. planRecommendations adds to the list and to both
    // maps in the same step, so its plans meet this.
    for (const DuplicateGroupMember& copy : plan.filesToDelete)
        pairs.emplace_back(copy, plan.keptCopyByPath.at(copy.path));
    return pairs;
}

std::map<QString, TrackInventory> planSubtitlesToRescue(const RecommendationPlan& plan,
                                                        const std::map<QString, QStringList>& languagesBesideKeepers) {
    std::map<QString, TrackInventory> tracksByPath;
    for (const auto& [copy, kept] : planPairs(plan)) {
        TrackInventory tracks = subtitlesToRescue(copy, kept, languagesBesideKeepers);
        // A file that loses nothing gets no entry, which planDeleteJobs takes as no tracks to
        // save.
        if (!tracks.empty()) tracksByPath.emplace(copy.path, std::move(tracks));
    }
    return tracksByPath;
}

std::vector<DuplicateDeleteJob> planDeleteJobs(const RecommendationPlan& plan,
                                               const std::map<QString, TrackInventory>& tracksByPath,
                                               bool saveSubtitles) {
    std::vector<DuplicateDeleteJob> jobs;
    for (const DuplicateGroupMember& copy : plan.filesToDelete) {
        const auto tracks = tracksByPath.find(copy.path);
        jobs.push_back({copy, plan.groupByPath.at(copy.path), plan.keptCopyByPath.at(copy.path),
                        saveSubtitles && tracks != tracksByPath.end() ? tracks->second : TrackInventory{}});
    }
    return jobs;
}

QString subtitleLanguagesText(const TrackInventory& tracks) {
    QStringList languages;
    for (const MediaTrack& track : tracks) {
        const QString code = subtitleLanguageKey(track.language);
        if (!languages.contains(code)) languages.append(code);
    }
    return languages.join(QStringLiteral(", "));
}

QString copyDisplayName(const DuplicateGroupMember& copy) {
    const QString last = QFileInfo(copy.path).fileName();
    const QString stored = copy.fileName.trimmed();
    // The stored name can only change the letter case: for a path ending in film.mkv, a stored "
    // Film.MKV" shows as Film.MKV, while a stored old.mkv is passed over for film.mkv.
    return stored.compare(last, Qt::CaseInsensitive) == 0 ? stored : last;
}

}  // namespace vlx
