/*
 * Turns a file's track inventory and a set of keep rules into a plan for a remux, then answers
 * questions about that plan. Audio and subtitles go separately through one shared helper that
 * splits them into kept and dropped; the default and forced flags are derived from the kept lists,
 * and comparing the defaults with the file's present ones tells whether flags must change. The
 * predicates read only the finished plan, where a refusal shows in its reason and not in its
 * lists, which are empty then. The last function compares a plan's tracks with a new probe, so a
 * plan made from an older scan can be rejected.
 */
#include "app/media/transcode/surgery/track_surgery_plan.h"

#include <QSet>

namespace vlx {
namespace {

// The stem matches "commentary" as well as "commentaries", in any letter case. A track without a
// title never counts as commentary.
bool isCommentaryTrack(const MediaTrack& track, const TrackKeepRules& rules) {
    return rules.dropCommentary && track.title &&
           track.title->contains(QLatin1String("commentar"), Qt::CaseInsensitive);
}

// Only the codes from the rules are lowered. splitTracks compares them with the track's language
// as stored, so a match needs that one to be in lower case already.
QStringList loweredLanguages(const QStringList& languages) {
    QStringList lowered;
    for (const QString& language : languages) lowered.push_back(language.toLower());
    return lowered;
}

// The tracks of one kind split into kept (preferred languages first, in list
// order, then the ones `keepOther` accepts) and dropped, each in file order.
struct KindSplit {
    TrackInventory kept;
    TrackInventory dropped;
};

template <typename KeepOther>
KindSplit splitTracks(const TrackInventory& tracks, const QStringList& languages, const TrackKeepRules& rules,
                      KeepOther keepOther) {
    KindSplit split;
    std::vector<bool> taken(tracks.size(), false);
    // Languages are the outer loop so that preference beats file order: with eng, fre in the rules
    // and tracks fre, eng, eng in the file, both eng tracks are kept first, then the fre one.
    for (const QString& language : loweredLanguages(languages)) {
        for (size_t i = 0; i < tracks.size(); ++i) {
            const MediaTrack& track = tracks[i];
            // An untagged track differs from every language, so it is left for the second pass.
            // The taken check keeps a language listed twice from adding its tracks twice.
            if (taken[i] || track.language != language || isCommentaryTrack(track, rules)) continue;
            taken[i] = true;
            split.kept.push_back(track);
        }
    }
    // Commentary is ruled out before keepOther is asked, so a forced or untagged commentary track
    // is dropped as well.
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (taken[i]) continue;
        const MediaTrack& track = tracks[i];
        if (!isCommentaryTrack(track, rules) && keepOther(track))
            split.kept.push_back(track);
        else
            split.dropped.push_back(track);
    }
    return split;
}

// Names each language once, in file order: tracks eng, eng and one without a language give "eng,
// untagged".
QString everyAudioRemovedReason(const TrackInventory& audio) {
    QStringList present;
    for (const MediaTrack& track : audio) {
        const QString name = track.language.value_or(QStringLiteral("untagged"));
        if (!present.contains(name)) present.push_back(name);
    }
    return QStringLiteral("The plan would remove every audio track (languages present: %1).")
        .arg(present.join(QStringLiteral(", ")));
}

std::optional<int> firstDefaultIndex(const TrackInventory& tracks) {
    for (const MediaTrack& track : tracks) {
        if (track.isDefault) return track.index;
    }
    return std::nullopt;
}

std::optional<int> plannedDefaultSubtitle(const TrackInventory& kept, DefaultSubtitlePolicy policy) {
    switch (policy) {
        case DefaultSubtitlePolicy::none: return std::nullopt;
        case DefaultSubtitlePolicy::firstKept:
            return kept.empty() ? std::nullopt : std::optional<int>(kept.front().index);
        case DefaultSubtitlePolicy::forcedOnly:
            // The kept list is in order of language preference, so the forced track found here is
            // the one in the most preferred language, not the first in the file.
            for (const MediaTrack& track : kept) {
                if (track.isForced) return track.index;
            }
            return std::nullopt;
    }
    return std::nullopt;
}

// Gives for example "2|audio|aac". Kind and codec go in with one arg call, so a percent sign in
// the kind is not taken for a placeholder.
QString trackKey(const MediaTrack& track) {
    return QStringLiteral("%1|%2|%3").arg(track.index).arg(track.kind, track.codec);
}

}  // namespace

TrackSurgeryPlan planTrackSurgery(const TrackInventory& inventory, const TrackKeepRules& rules) {
    const TrackInventory audio = tracksOfKind(inventory, QStringLiteral("audio"));
    const TrackInventory subtitles = tracksOfKind(inventory, QStringLiteral("subtitle"));

    KindSplit audioSplit = splitTracks(audio, rules.keepAudioLanguages, rules, [&](const MediaTrack& track) {
        return !track.language && rules.keepUntaggedAudio;
    });
    TrackSurgeryPlan plan;
    // A file that has no audio to begin with is not refused. The return comes before any list is
    // filled, so a refused plan has empty lists, no defaults and flagsChange false.
    if (!audio.empty() && audioSplit.kept.empty()) {
        plan.refusedReason = everyAudioRemovedReason(audio);
        return plan;
    }
    KindSplit subtitleSplit =
        splitTracks(subtitles, rules.keepSubtitleLanguages, rules, [&](const MediaTrack& track) {
            // A forced subtitle is kept in whatever language it is, listed or not.
            return (rules.keepForcedSubs && track.isForced) || (!track.language && rules.keepUntaggedSubtitles);
        });

    plan.keptAudio = std::move(audioSplit.kept);
    plan.keptSubtitles = std::move(subtitleSplit.kept);
    plan.dropped = std::move(audioSplit.dropped);
    plan.dropped.insert(plan.dropped.end(), subtitleSplit.dropped.begin(), subtitleSplit.dropped.end());
    if (!plan.keptAudio.empty()) plan.defaultAudioIndex = plan.keptAudio.front().index;
    plan.defaultSubtitleIndex = plannedDefaultSubtitle(plan.keptSubtitles, rules.defaultSubtitle);
    for (const MediaTrack& track : plan.keptSubtitles) {
        if (track.isForced) plan.forcedSubtitleIndices.insert(track.index);
    }

    // With one kept audio track its flag never counts: players pick it anyway.
    const bool audioFlagsChange = plan.keptAudio.size() >= 2 && firstDefaultIndex(audio) != plan.defaultAudioIndex;
    // Here a single track does count: if the file's only subtitle is flagged default and the
    // policy is none, an index is compared with no value and the flags change. Two missing
    // defaults compare equal.
    const bool subtitleFlagsChange = firstDefaultIndex(subtitles) != plan.defaultSubtitleIndex;
    plan.flagsChange = audioFlagsChange || subtitleFlagsChange;
    return plan;
}

bool canRunSurgery(const TrackSurgeryPlan& plan) {
    return !plan.refusedReason && !plan.dropped.empty();
}

bool isFlagOnlyFix(const TrackSurgeryPlan& plan) {
    return !plan.refusedReason && plan.dropped.empty() && plan.flagsChange;
}

bool hasNothingToChange(const TrackSurgeryPlan& plan) {
    return !plan.refusedReason && isNoOpPlan(plan);
}

// Does not look at refusedReason: a refused plan gives true here too, which is why
// hasNothingToChange tests the reason first.
bool isNoOpPlan(const TrackSurgeryPlan& plan) {
    return plan.dropped.empty() && !plan.flagsChange;
}

// Both sides are sets, so the order of the tracks plays no part; an added, missing, renumbered or
// re-encoded track makes them differ. A refused plan names no tracks and so matches only an empty
// probe.
std::optional<QString> staleTrackPlanMessage(const TrackSurgeryPlan& plan, const TrackInventory& probed) {
    QSet<QString> planned;
    for (const TrackInventory* list : {&plan.keptAudio, &plan.keptSubtitles, &plan.dropped}) {
        for (const MediaTrack& track : *list) planned.insert(trackKey(track));
    }
    QSet<QString> found;
    for (const MediaTrack& track : probed) found.insert(trackKey(track));
    if (planned == found) return std::nullopt;
    return QStringLiteral(
        "The file's tracks have changed since it was last scanned, so the plan no longer matches it. Nothing was "
        "changed. Scan the library again, then queue it from Tracks again.");
}

}  // namespace vlx
