// Track surgery plans: which tracks the keep rules keep, in which order, which
// flags the output gets, when a plan is refused, and when a queued plan no
// longer fits the file it was made for.
#include "app/media/transcode/surgery/track_surgery_plan.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A language of nullopt stands for a track without a language tag, which the rules treat apart
// from any named language.
MediaTrack planAudio(int index, std::optional<QString> language, bool isDefault = false,
                      std::optional<QString> title = std::nullopt) {
    MediaTrack track;
    track.index = index;
    track.kind = u"audio"_s;
    track.codec = u"aac"_s;
    track.language = std::move(language);
    track.title = std::move(title);
    track.channels = 2;
    track.isDefault = isDefault;
    return track;
}

// Forced comes before default in the argument list, so a subtitle that is default but not forced
// is written as (index, language, false, true).
MediaTrack planSubtitle(int index, std::optional<QString> language, bool isForced = false, bool isDefault = false) {
    MediaTrack track;
    track.index = index;
    track.kind = u"subtitle"_s;
    track.codec = u"subrip"_s;
    track.language = std::move(language);
    track.isForced = isForced;
    track.isDefault = isDefault;
    return track;
}

// Reduces a list to its stream numbers in list order, so one comparison checks both which tracks
// are there and how they are sorted.
std::vector<int> planIndexes(const TrackInventory& tracks) {
    std::vector<int> indexes;
    for (const MediaTrack& track : tracks) indexes.push_back(track.index);
    return indexes;
}

// Sets just the two language lists. The tests rely on the remaining rules being off by default:
// untagged tracks, forced subtitles in other languages and the dropping of commentaries are each
// switched on where a case needs them.
TrackKeepRules englishKeepRules() {
    TrackKeepRules rules;
    rules.keepAudioLanguages = {u"eng"_s};
    rules.keepSubtitleLanguages = {u"eng"_s};
    return rules;
}

TEST(TrackSurgeryPlan, RulesKeepTracksInPreferenceOrderAndDropTheRestInFileOrder) {
    // The three index lists hold source stream numbers in the order the plan must have them, so a
    // right set of tracks in the wrong order fails too.
    struct Case {
        const char* name;
        TrackInventory inventory;
        TrackKeepRules rules;
        std::vector<int> keptAudio;
        std::vector<int> keptSubtitles;
        std::vector<int> dropped;
        std::optional<int> defaultAudio;
    };
    TrackKeepRules untagged = englishKeepRules();
    untagged.keepUntaggedAudio = true;
    TrackKeepRules frenchFirst;
    // This rule set names no subtitle language. The upper-case letters must still match the
    // lower-case tags in the inventory, and the order of the list, not that of the file, decides
    // which track comes first.
    frenchFirst.keepAudioLanguages = {u"FRE"_s, u"Eng"_s};  // lists are compared lower-cased
    TrackKeepRules commentaryOff = englishKeepRules();
    // Equal to commentaryOff but for the one switch, so the two commentary cases differ in nothing
    // else that matters. The match is on the title without regard to case, as "director's
    // COMMENTARY" shows.
    TrackKeepRules commentaryOn = englishKeepRules();
    commentaryOn.dropCommentary = true;
    TrackKeepRules forcedKept = englishKeepRules();
    forcedKept.keepForcedSubs = true;
    TrackKeepRules untaggedSubs = englishKeepRules();
    untaggedSubs.keepUntaggedSubtitles = true;
    // Listed languages come first, in rule order, then the tracks kept by a special rule: untagged
    // audio 3 follows English 1, and forced Spanish subtitle 2 follows English 3 although it
    // stands earlier in the file. The default audio is the first kept one. Dropped tracks are
    // grouped by kind, audio before subtitles, which is why subtitle 1 and audio 2 end up as {2,
    // 1}.
    const Case cases[] = {
        {"English, then untagged; French dropped",
         {planAudio(1, u"eng"_s), planAudio(2, u"fre"_s), planAudio(3, std::nullopt)}, untagged, {1, 3}, {}, {2}, 1},
        {"French preferred over an earlier English track",
         {planAudio(1, u"eng"_s), planAudio(2, u"fre"_s)}, frenchFirst, {2, 1}, {}, {}, 2},
        {"a commentary in a kept language stays while the rule is off",
         {planAudio(1, u"eng"_s), planAudio(2, u"eng"_s, false, u"Director's Commentary"_s)}, commentaryOff, {1, 2},
         {}, {}, 1},
        {"a commentary is dropped whatever its language once the rule is on",
         {planAudio(1, u"eng"_s), planAudio(2, u"eng"_s, false, u"director's COMMENTARY"_s)}, commentaryOn, {1}, {},
         {2}, 1},
        {"a forced subtitle in another language follows the English ones",
         {planAudio(1, u"eng"_s), planSubtitle(2, u"spa"_s, true), planSubtitle(3, u"eng"_s),
          planSubtitle(4, u"ger"_s)},
         forcedKept, {1}, {3, 2}, {4}, 1},
        {"an untagged subtitle is kept only by its own rule",
         {planAudio(1, u"eng"_s), planSubtitle(2, std::nullopt), planSubtitle(3, u"fre"_s)}, untaggedSubs, {1}, {2},
         {3}, 1},
        {"dropped audio comes before dropped subtitles",
         {planSubtitle(1, u"fre"_s), planAudio(2, u"ger"_s), planAudio(3, u"eng"_s)}, englishKeepRules(), {3}, {},
         {2, 1}, 3},
        {"a file with subtitles only is planned",
         {planSubtitle(1, u"eng"_s), planSubtitle(2, u"fre"_s)}, englishKeepRules(), {}, {1}, {2}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackSurgeryPlan plan = planTrackSurgery(c.inventory, c.rules);
        // Holds for the file with subtitles only as well: without any audio in the source there is
        // none to lose, so the plan is not refused and has no default audio.
        EXPECT_EQ(plan.refusedReason, std::nullopt);
        EXPECT_EQ(planIndexes(plan.keptAudio), c.keptAudio);
        EXPECT_EQ(planIndexes(plan.keptSubtitles), c.keptSubtitles);
        EXPECT_EQ(planIndexes(plan.dropped), c.dropped);
        EXPECT_EQ(plan.defaultAudioIndex, c.defaultAudio);
    }
}

TEST(TrackSurgeryPlan, APlanThatRemovesEveryAudioTrackIsRefusedAndNamesTheLanguagesOnce) {
    const TrackKeepRules rules = englishKeepRules();
    // Subtitle 2 is English and would be kept on its own, but a refusal empties the whole plan.
    // What remains is the reason, so no part of a refused plan can be carried out by mistake.
    const TrackSurgeryPlan japanese =
        planTrackSurgery({planAudio(1, u"jpn"_s), planSubtitle(2, u"eng"_s, false, true)}, rules);
    EXPECT_EQ(japanese.refusedReason, u"The plan would remove every audio track (languages present: jpn)."_s);
    EXPECT_TRUE(japanese.keptAudio.empty());
    EXPECT_TRUE(japanese.keptSubtitles.empty());
    EXPECT_TRUE(japanese.dropped.empty());
    EXPECT_EQ(japanese.defaultAudioIndex, std::nullopt);
    EXPECT_EQ(japanese.defaultSubtitleIndex, std::nullopt);
    EXPECT_FALSE(japanese.flagsChange);
    EXPECT_FALSE(canRunSurgery(japanese));
    EXPECT_FALSE(isFlagOnlyFix(japanese));
    // A refused plan has no dropped tracks and no flag change, just like a plan for a file that is
    // already right. The refusal has to be looked at as well, or the two could not be told apart.
    EXPECT_FALSE(hasNothingToChange(japanese));

    // Two untagged and two German tracks give "untagged, ger": each language is named once, in the
    // order of its first appearance, and a missing tag gets a word of its own.
    const TrackSurgeryPlan mixed = planTrackSurgery(
        {planAudio(1, std::nullopt), planAudio(2, std::nullopt), planAudio(3, u"ger"_s), planAudio(4, u"ger"_s)},
        rules);
    EXPECT_EQ(mixed.refusedReason,
              u"The plan would remove every audio track (languages present: untagged, ger)."_s);
}

TEST(TrackSurgeryPlan, DefaultSubtitleFollowsThePolicyAndForcedFlagsAreCarriedOver) {
    // Subtitle 2 is plain English, 3 is forced English and 4 is forced Spanish, which stays only
    // through the forced rule. No subtitle is default in the source, so a default in the plan can
    // come from the policy alone.
    const TrackInventory inventory = {planAudio(1, u"eng"_s, true), planSubtitle(2, u"eng"_s),
                                      planSubtitle(3, u"eng"_s, true), planSubtitle(4, u"spa"_s, true)};
    struct Case {
        DefaultSubtitlePolicy policy;
        std::optional<int> defaultSubtitle;
    };
    // With 2, 3 and 4 kept in that order, firstKept takes 2 and forcedOnly skips it for 3, the
    // first forced one.
    for (const Case& c : {Case{DefaultSubtitlePolicy::none, std::nullopt}, Case{DefaultSubtitlePolicy::firstKept, 2},
                          Case{DefaultSubtitlePolicy::forcedOnly, 3}}) {
        SCOPED_TRACE(defaultSubtitlePolicyName(c.policy).toStdString());
        TrackKeepRules rules = englishKeepRules();
        rules.keepForcedSubs = true;
        rules.defaultSubtitle = c.policy;
        const TrackSurgeryPlan plan = planTrackSurgery(inventory, rules);
        EXPECT_EQ(planIndexes(plan.keptSubtitles), (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(plan.defaultSubtitleIndex, c.defaultSubtitle);
        // The forced flags come from the source tracks and are the same under each of the three
        // policies; choosing a default neither adds nor removes one.
        EXPECT_EQ(plan.forcedSubtitleIndices, (std::set<int>{3, 4}));
    }
}

TEST(TrackSurgeryPlan, FlagChangesCountOnlyWhereTheOutputsDefaultsDifferFromTheSource) {
    // The last three fields are linked. With flagsChange set and nothing dropped a plan is
    // flag-only; with neither a flag change nor a dropped track there is nothing to change; once a
    // track is dropped, both are false whatever the flags do.
    struct Case {
        const char* name;
        TrackInventory inventory;
        DefaultSubtitlePolicy policy;
        bool flagsChange;
        bool flagOnly;
        bool nothingToChange;
    };
    // When one audio track is left, its missing default flag does not count as a change, even
    // though the flagged French track goes away. With two kept tracks, moving the default from 2
    // to 1 does count. For subtitles, losing the source's default counts even if none is kept,
    // while having no default before and after does not.
    const Case cases[] = {
        {"one kept audio track that the source did not flag", {planAudio(1, u"eng"_s), planAudio(2, u"fre"_s, true)},
         DefaultSubtitlePolicy::none, false, false, false},
        {"the default audio moves from the second to the first kept track",
         {planAudio(1, u"eng"_s), planAudio(2, u"eng"_s, true)}, DefaultSubtitlePolicy::none, true, true, false},
        {"the source default audio is already the planned one",
         {planAudio(1, u"eng"_s, true), planAudio(2, u"eng"_s)}, DefaultSubtitlePolicy::none, false, false, true},
        {"the source default subtitle is dropped and none is kept",
         {planAudio(1, u"eng"_s, true), planSubtitle(2, u"fre"_s, false, true)}, DefaultSubtitlePolicy::firstKept,
         true, false, false},
        {"no subtitle kept and none flagged in the source",
         {planAudio(1, u"eng"_s, true), planSubtitle(2, u"fre"_s)}, DefaultSubtitlePolicy::firstKept, false, false,
         false},
        {"kept subtitles, none flagged before or after", {planAudio(1, u"eng"_s, true), planSubtitle(2, u"eng"_s)},
         DefaultSubtitlePolicy::none, false, false, true},
        {"a kept subtitle becomes the default", {planAudio(1, u"eng"_s, true), planSubtitle(2, u"eng"_s)},
         DefaultSubtitlePolicy::firstKept, true, true, false},
        {"the source default subtitle is kept but no longer default",
         {planAudio(1, u"eng"_s, true), planSubtitle(2, u"eng"_s, false, true)}, DefaultSubtitlePolicy::none, true,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackKeepRules rules = englishKeepRules();
        rules.defaultSubtitle = c.policy;
        const TrackSurgeryPlan plan = planTrackSurgery(c.inventory, rules);
        EXPECT_EQ(plan.flagsChange, c.flagsChange);
        EXPECT_EQ(isFlagOnlyFix(plan), c.flagOnly);
        EXPECT_EQ(hasNothingToChange(plan), c.nothingToChange);
        // isNoOpPlan must agree with hasNothingToChange on all of these plans, so both are held
        // against the same column.
        EXPECT_EQ(isNoOpPlan(plan), c.nothingToChange);
        // Only dropped tracks make a plan runnable here. A plan that changes flags alone answers
        // false, and callers that want to offer it have to ask isFlagOnlyFix.
        EXPECT_EQ(canRunSurgery(plan), !plan.dropped.empty());
    }
}

TEST(TrackSurgeryPlan, AQueuedPlanFitsAFreshProbeOnlyWhileTheSameTracksAreThere) {
    const TrackInventory scanned = {planAudio(1, u"eng"_s, true), planAudio(2, u"fre"_s),
                                    planSubtitle(3, u"eng"_s)};
    // The plan keeps audio 1 and subtitle 3 and drops audio 2, so the probes below can alter both
    // kept and dropped tracks.
    const TrackSurgeryPlan plan = planTrackSurgery(scanned, englishKeepRules());
    ASSERT_FALSE(plan.dropped.empty());
    const QString stale =
        u"The file's tracks have changed since it was last scanned, so the plan no longer matches it. Nothing was "
        u"changed. Scan the library again, then queue it from Tracks again."_s;

    // A new title, another default flag and another language leave the plan valid, even though the
    // rules would now decide differently about a German subtitle 3. The plan picks streams by
    // number, and those still point at the same tracks.
    TrackInventory retitled = scanned;
    retitled[1].title = u"Dubbed"_s;
    retitled[0].isDefault = false;
    retitled[2].language = u"ger"_s;
    EXPECT_EQ(staleTrackPlanMessage(plan, scanned), std::nullopt);
    EXPECT_EQ(staleTrackPlanMessage(plan, retitled), std::nullopt);

    // Four changes that each break the match: one track more, another codec, one track less, and a
    // new stream number. The codec is changed on the dropped track 2, so dropped tracks are
    // compared as well as kept ones. The renumbered subtitle matters because the remux maps by
    // source stream number, and 3 would no longer be that subtitle.
    TrackInventory extraSubtitle = scanned;
    extraSubtitle.push_back(planSubtitle(4, u"eng"_s));
    TrackInventory otherCodec = scanned;
    otherCodec[1].codec = u"ac3"_s;
    TrackInventory missingTrack = scanned;
    missingTrack.pop_back();
    TrackInventory renumbered = scanned;
    renumbered[2].index = 5;
    for (const TrackInventory& probed : {extraSubtitle, otherCodec, missingTrack, renumbered}) {
        EXPECT_EQ(staleTrackPlanMessage(plan, probed), stale);
    }
}

}  // namespace
}  // namespace vlx
