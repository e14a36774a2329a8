#pragma once

#include "app/catalog/media/quality_ranking.h"  // ScoredFile
#include "app/trash/duplicates/duplicate_group.h"

#include <nlohmann/json_fwd.hpp>
#include "app/base/result.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

class MediaProbe;

// The copy of a duplicate group to keep, and why.
struct DuplicateRecommendation {
    DuplicateGroupMember keep;
    std::vector<DuplicateGroupMember> others;  // in group order: the copies to delete when applied
    QString reason;

    bool operator==(const DuplicateRecommendation&) const = default;
};

// {"r": kept member, "o": [other members], "why": reason}.
nlohmann::ordered_json duplicateRecommendationToJson(const DuplicateRecommendation& recommendation);
// A missing "why" reads as empty; a member that cannot be read fails the whole record.
Result<DuplicateRecommendation> duplicateRecommendationFromJson(const nlohmann::ordered_json& json);

// False for the integrity statuses that say the file cannot be played
// ("StructuralError", "HashMismatch", "FileNotFound"); true otherwise.
bool copyCanBePlayed(const DuplicateGroupMember& member);

// The choice that needs no probe: by playability, then by stored quality
// score. Nothing when the group gets no recommendation at all (fewer than two
// copies, a same-match group) or when the files must be probed to decide.
struct RecommendationWithoutProbe {
    std::optional<DuplicateRecommendation> recommendation;
    QStringList pathsToProbe;  // not empty exactly when the files must be probed
    int unplayable = 0;
};
RecommendationWithoutProbe recommendFromStoredFacts(const DuplicateGroup& group);

// Names the copy to keep. Decides from the stored facts whenever it can, so a
// scored library starts no probe; otherwise probes the candidates (two at a
// time, one recommendation at a time on a private pool). A failed probe of
// every candidate gives no recommendation. `probe` must outlive the future.
QFuture<std::optional<DuplicateRecommendation>> smartRecommend(const DuplicateGroup& group, MediaProbe& probe);

// The probe reports of the paths that could be probed, best first by quality
// score. Blocking: at most two probes run at once.
std::vector<ScoredFile> rankCopiesByProbe(MediaProbe& probe, const QStringList& paths);

// The copy's resolution, codec, "Good quality" and "Score: <n.n>", joined by
// " · " ("Highest quality score" when nothing is known), followed by
// " — " and the subtitle note when the other copies carry subtitles it lacks.
QString qualityReasonText(const DuplicateGroupMember& kept, const std::vector<DuplicateGroupMember>& others);
// What subtitles the other copies have that the kept one lacks, or nothing.
std::optional<QString> subtitleAdvantageNote(const DuplicateGroupMember& kept,
                                             const std::vector<DuplicateGroupMember>& others);
// The trimmed, lower-cased languages of the copy's subtitle tracks.
QSet<QString> subtitleLanguagesOf(const DuplicateGroupMember& member);
// "The other copy cannot be played · <reason>" and the like; the reason
// itself when every copy plays.
QString withUnplayablePrefix(int unplayable, const QString& reason);

}  // namespace vlx
