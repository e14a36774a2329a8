#pragma once

// What the Duplicates page works out before it deletes copies: which copies
// applying the recommendations removes, which copy stays as the reference
// when a single copy is deleted, and which subtitle tracks would be lost.
// Pure logic; the dialogs and the controller do the rest.

#include "app/catalog/scan/track_inventory.h"
#include "app/trash/duplicates/duplicate_delete_run.h"
#include "app/trash/duplicates/duplicate_group.h"
#include "app/trash/duplicates/duplicate_group_rows.h"
#include "app/trash/duplicates/duplicate_subtitle_picks.h"  // CopyAndReference

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace vlx {

struct RecommendationPlan {
    std::vector<DuplicateGroupMember> filesToDelete;         // in the order found
    QSet<QString> keptPaths;                                 // the kept copies of every counted group
    std::map<QString, DuplicateGroupMember> keptCopyByPath;  // per file to delete
    std::map<QString, DuplicateGroup> groupByPath;           // per file to delete
    qint64 bytes = 0;                                        // a copy without a size counts 0
    int groupCount = 0;  // rows with a recommendation that are not same-match groups
};

// A copy kept by one group is never deleted for another, and a copy that two
// groups would delete is deleted (and counted) once, for the first group.
RecommendationPlan planRecommendations(const std::vector<DuplicateGroupRow>& rows);

// The copy that stays when `copy` is deleted from the row's group: the
// recommended copy, unless there is none or it is `copy` itself; then the
// first other copy in group order, or nothing when there is no other copy.
std::optional<DuplicateGroupMember> referenceCopyFor(const DuplicateGroupRow& row, const DuplicateGroupMember& copy);

// The subtitle tracks of `copy` that `reference` lacks, both as a track and
// as a file beside it (`languagesBesideKeepers`, by the reference's path).
// Empty when either copy has no stored track list.
TrackInventory subtitlesToRescue(const DuplicateGroupMember& copy, const DuplicateGroupMember& reference,
                                 const std::map<QString, QStringList>& languagesBesideKeepers);

// The pairs of each file to delete with its kept copy, in plan order.
std::vector<CopyAndReference> planPairs(const RecommendationPlan& plan);

// The tracks to save for each file of the plan that loses any, by path.
std::map<QString, TrackInventory> planSubtitlesToRescue(const RecommendationPlan& plan,
                                                        const std::map<QString, QStringList>& languagesBesideKeepers);

// One delete per file of the plan, in plan order, carrying its tracks to save
// only when `saveSubtitles` is set.
std::vector<DuplicateDeleteJob> planDeleteJobs(const RecommendationPlan& plan,
                                               const std::map<QString, TrackInventory>& tracksByPath,
                                               bool saveSubtitles);

// The language codes of the tracks, lower case ("und" for none), each once in
// first-seen order, joined with ", ".
QString subtitleLanguagesText(const TrackInventory& tracks);

// The last part of the copy's path, or its stored file name, trimmed, when
// that is the same name ignoring case.
QString copyDisplayName(const DuplicateGroupMember& copy);

}  // namespace vlx
