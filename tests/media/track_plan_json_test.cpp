// The stored form of a track surgery plan: what a queued job carries in
// `surgery_json`, read back strictly so that a damaged plan never runs.
#include "app/media/transcode/surgery/track_plan_json.h"

#include "app/core/json.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Only index, kind, codec and the language "eng" are filled in. Title, channels, bitrate and the
// two flags keep their defaults, so a caller that sets one of them also decides that its key shows
// up in the stored text.
MediaTrack planTrack(int index, const QString& kind, const QString& codec) {
    MediaTrack track;
    track.index = index;
    track.kind = kind;
    track.codec = codec;
    track.language = u"eng"_s;
    return track;
}

// Each of the three lists holds one track, and the tracks set different optional fields: channels,
// default flag and bitrate on the first, title and channels on the second, the forced flag on the
// third. Between them the round trip covers every short track key. The default subtitle stays
// unset on purpose of the expected text, which shows it as null.
TrackSurgeryPlan sampleStoredPlan() {
    MediaTrack english = planTrack(1, u"audio"_s, u"eac3"_s);
    english.channels = 6;
    english.isDefault = true;
    english.bitrate = 640000;
    MediaTrack commentary = planTrack(2, u"audio"_s, u"aac"_s);
    commentary.title = u"Director's Commentary"_s;
    commentary.channels = 2;
    MediaTrack forced = planTrack(3, u"subtitle"_s, u"hdmv_pgs_subtitle"_s);
    forced.isForced = true;
    TrackSurgeryPlan plan;
    plan.keptAudio = {english};
    plan.keptSubtitles = {forced};
    plan.dropped = {commentary};
    plan.defaultAudioIndex = 1;
    plan.forcedSubtitleIndices = {3};
    plan.flagsChange = true;
    return plan;
}

TEST(TrackPlanJson, APlanIsWrittenWithItsKeysInOrderAndReadsBackTheSame) {
    const TrackSurgeryPlan plan = sampleStoredPlan();
    // The comparison is on exact text, so key order counts. A track leaves out fields that are
    // unset or false, while an unset default index is still written as null and an unset refusal
    // reason has no key at all.
    EXPECT_EQ(planToJsonText(plan).toStdString(),
              R"({"keptAudio":[{"i":1,"k":"audio","c":"eac3","l":"eng","ch":6,"d":true,"b":640000}],)"
              R"("keptSubtitles":[{"i":3,"k":"subtitle","c":"hdmv_pgs_subtitle","l":"eng","f":true}],)"
              R"("dropped":[{"i":2,"k":"audio","c":"aac","l":"eng","t":"Director's Commentary","ch":2}],)"
              R"("defaultAudioIndex":1,"defaultSubtitleIndex":null,"forcedSubtitleIndices":[3],"flagsChange":true})");
    EXPECT_EQ(planFromJsonText(planToJsonText(plan)), plan);

    TrackSurgeryPlan refused;
    refused.refusedReason = u"The plan would remove every audio track (languages present: jpn)."_s;
    const QString refusedText = planToJsonText(refused);
    EXPECT_TRUE(refusedText.endsWith(
        uR"("flagsChange":false,"refusedReason":"The plan would remove every audio track (languages present: jpn)."})"_s));
    EXPECT_EQ(planFromJsonText(refusedText), refused);
}

TEST(TrackPlanJson, MissingListsAreEmptyAndLooseValuesAreReadAsTheirPlainMeaning) {
    // Fractions are cut, not rounded: 1.9 and 1.7 read as 1, and 4.2 as 4. A null list and an
    // absent list both give an empty one.
    const auto plan = planFromJsonText(
        uR"({"keptAudio":[{"i":1.9,"k":"audio"}],"keptSubtitles":null,"defaultAudioIndex":1.7,)"
        uR"("forcedSubtitleIndices":[4.2],"flagsChange":"true"})"_s);
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->keptAudio.size(), 1u);
    EXPECT_EQ(plan->keptAudio[0].index, 1);
    EXPECT_EQ(plan->keptAudio[0].codec, QString());
    EXPECT_TRUE(plan->keptSubtitles.empty());
    EXPECT_TRUE(plan->dropped.empty());
    EXPECT_EQ(plan->defaultAudioIndex, 1);
    EXPECT_EQ(plan->defaultSubtitleIndex, std::nullopt);
    EXPECT_EQ(plan->forcedSubtitleIndices, (std::set<int>{4}));
    EXPECT_FALSE(plan->flagsChange);  // only the JSON true counts
    EXPECT_EQ(plan->refusedReason, std::nullopt);
}

TEST(TrackPlanJson, AnyValueOfTheWrongTypeMakesTheWholePlanUnreadable) {
    // A track needs a numeric "i" and a "k"; other keys may be absent, but a present one of the
    // wrong type, such as a number for "l", rejects the plan as a whole.
    const QString unreadable[] = {
        u""_s,
        u"not json"_s,
        u"[]"_s,
        u"{\"keptAudio\":{}}"_s,
        u"{\"dropped\":[7]}"_s,
        u"{\"keptAudio\":[{\"k\":\"audio\"}]}"_s,
        u"{\"keptAudio\":[{\"i\":1}]}"_s,
        u"{\"keptAudio\":[{\"i\":\"1\",\"k\":\"audio\"}]}"_s,
        u"{\"keptAudio\":[{\"i\":1,\"k\":\"audio\",\"l\":5}]}"_s,
        u"{\"defaultAudioIndex\":\"1\"}"_s,
        u"{\"defaultSubtitleIndex\":true}"_s,
        u"{\"forcedSubtitleIndices\":3}"_s,
        u"{\"forcedSubtitleIndices\":[\"3\"]}"_s,
        u"{\"refusedReason\":false}"_s,
    };
    for (const QString& text : unreadable) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(planFromJsonText(text), std::nullopt);
    }
    // A job without stored text has no plan, whereas an empty object is a readable plan with
    // nothing in it.
    EXPECT_EQ(planFromJsonText(std::nullopt), std::nullopt);
    EXPECT_TRUE(planFromJsonText(u"{}"_s).has_value());
}

}  // namespace
}  // namespace vlx
