#pragma once

#include "app/catalog/scan/track_inventory.h"
#include "app/media/transcode/surgery/track_keep_rules.h"

#include <QString>

#include <optional>
#include <set>

namespace vlx {

// What a stream-copy remux does to one file: the tracks it keeps in output
// order, the ones it drops, and the default and forced flags of the output.
// A refused plan keeps and drops nothing and carries the reason instead.
struct TrackSurgeryPlan {
    TrackInventory keptAudio;
    TrackInventory keptSubtitles;
    TrackInventory dropped;  // dropped audio first, then subtitles, each in file order
    std::optional<int> defaultAudioIndex;
    std::optional<int> defaultSubtitleIndex;
    std::set<int> forcedSubtitleIndices;
    std::optional<QString> refusedReason;
    bool flagsChange = false;

    friend bool operator==(const TrackSurgeryPlan&, const TrackSurgeryPlan&) = default;
};

// The plan the rules give for a file's tracks. Never fails: a plan that would
// leave a file with audio without any audio track is refused with a reason.
TrackSurgeryPlan planTrackSurgery(const TrackInventory& inventory, const TrackKeepRules& rules);

// A remux that drops tracks.
bool canRunSurgery(const TrackSurgeryPlan& plan);
// Nothing dropped, only default flags change.
bool isFlagOnlyFix(const TrackSurgeryPlan& plan);
// Not refused and nothing to do.
bool hasNothingToChange(const TrackSurgeryPlan& plan);
// Nothing to drop and no flag to change: the queue finishes such a job
// without running ffmpeg.
bool isNoOpPlan(const TrackSurgeryPlan& plan);

// None while the plan still names exactly the tracks a fresh probe found (by
// stream index, kind and codec; titles, languages and flags may differ), else
// the sentence that fails the job before the file is touched.
std::optional<QString> staleTrackPlanMessage(const TrackSurgeryPlan& plan, const TrackInventory& probed);

}  // namespace vlx
