// Which copy of a duplicate group to keep and the reason shown beside it:
// playable copies first, then the stored quality score, and only without any
// score a probe of the files themselves (two tiny generated clips).
#include "app/trash/duplicates/duplicate_recommendation.h"

#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/process_runner.h"
#include "tests/identify/content_analysis_media.h"

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// No score and no integrity status are set, so stored facts alone cannot favour this copy.
DuplicateGroupMember filmCopyAt(const QString& path) {
    DuplicateGroupMember member;
    member.path = path;
    member.fileName = path.section(u'/', -1);
    member.kind = u"movie"_s;
    member.id = 1;
    return member;
}

// A missing score or status means that the file has not been scored or checked, which differs from
// a low score or a failed check.
DuplicateGroupMember scored(const QString& path, std::optional<double> score, std::optional<QString> status = {}) {
    DuplicateGroupMember member = filmCopyAt(path);
    member.qualityScore = score;
    member.integrityStatus = std::move(status);
    return member;
}

DuplicateGroup groupOf(std::vector<DuplicateGroupMember> members,
                       DuplicateGroupType type = DuplicateGroupType::contentDuplicate) {
    DuplicateGroup group;
    group.type = type;
    group.key = u"hash:abc"_s;
    group.members = std::move(members);
    return group;
}

// A stored track inventory with subtitle tracks in these languages ("" for none).
QString subtitlesIn(const QStringList& languages) {
    TrackInventory inventory;
    int index = 1;
    for (const QString& language : languages) {
        MediaTrack track;
        track.index = index++;
        track.kind = u"subtitle"_s;
        // An empty string leaves the language unset, so the inventory holds a track without a
        // language and not a language named "".
        if (!language.isEmpty()) track.language = language;
        inventory.push_back(track);
    }
    // The same encoded form that a member carries in tracksJson, so callers can assign it
    // directly.
    return encodeTrackInventory(inventory);
}

// Counts probes, so a test can tell that stored scores started none.
class CountingProbe final : public MediaProbe {
public:
    // Fails for every path, so a recommendation that comes out of a test with this probe must rest
    // on stored facts.
    Result<MediaQualityReport> scoreFile(const QString& path, std::stop_token) override {
        ++calls;
        return tl::make_unexpected(u"no probe here: "_s + path);
    }
    // Atomic because a probe may run on another thread than the test that reads the count.
    std::atomic<int> calls{0};
};

// The reason is compared only when a copy is expected to be kept, so it stays empty in the cases
// without a recommendation.
struct StoredCase {
    const char* name;
    std::vector<DuplicateGroupMember> members;
    DuplicateGroupType type;
    std::optional<QString> keptPath;  // none: no recommendation
    QString reason;
};

TEST(DuplicateRecommendation, StoredFactsDecideWithoutProbing) {
    // A single copy leaves nothing to choose, and a sameMatch group gets no recommendation even
    // with scores. Otherwise copies that cannot be played drop out first and the best score among
    // the rest wins: 95 is out for its HashMismatch, so 80 beats 60. The prefix counts the
    // unplayable copies, one in that case, and not all the others. In the last case a single
    // playable copy remains, which settles the choice without any score. On a tie the earlier copy
    // stays.
    const std::vector<StoredCase> cases{
        {"one copy", {scored(u"/a.mkv"_s, 80)}, DuplicateGroupType::contentDuplicate, std::nullopt, {}},
        {"same match",
         {scored(u"/a.mkv"_s, 80), scored(u"/b.mkv"_s, 60)},
         DuplicateGroupType::sameMatch,
         std::nullopt,
         {}},
        {"scored beats unscored",
         {scored(u"/a.mkv"_s, std::nullopt), scored(u"/b.mkv"_s, 72)},
         DuplicateGroupType::namingDuplicate,
         u"/b.mkv"_s,
         u"Score: 72.0"_s},
        {"equal scores keep the earlier",
         {scored(u"/a.mkv"_s, 50), scored(u"/b.mkv"_s, 50)},
         DuplicateGroupType::both,
         u"/a.mkv"_s,
         u"Score: 50.0"_s},
        {"unplayable best score loses",
         {scored(u"/a.mkv"_s, 95, u"HashMismatch"_s), scored(u"/b.mkv"_s, 60), scored(u"/c.mkv"_s, 80)},
         DuplicateGroupType::contentDuplicate,
         u"/c.mkv"_s,
         u"The other copy cannot be played · Score: 80.0"_s},
        {"the one copy that plays",
         {scored(u"/a.mkv"_s, std::nullopt, u"StructuralError"_s), scored(u"/b.mkv"_s, std::nullopt, u"OK"_s),
          scored(u"/c.mkv"_s, std::nullopt, u"StructuralError"_s)},
         DuplicateGroupType::contentDuplicate,
         u"/b.mkv"_s,
         u"2 other copies cannot be played · The one copy that plays"_s},
    };
    for (const StoredCase& item : cases) {
        SCOPED_TRACE(item.name);
        CountingProbe probe;
        auto future = smartRecommend(groupOf(item.members, item.type), probe);
        // The future must be finished as soon as the call returns. No events are processed here,
        // so an answer that had to wait for a probe would fail this check.
        ASSERT_TRUE(future.isFinished());
        const std::optional<DuplicateRecommendation> got = future.result();
        EXPECT_EQ(probe.calls, 0);
        // Stops the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(got.has_value(), item.keptPath.has_value());
        if (!got) continue;
        EXPECT_EQ(got->keep.path, *item.keptPath);
        EXPECT_EQ(got->reason, item.reason);
        // The others are all members but the kept one, including those ruled out as unplayable.
        ASSERT_EQ(got->others.size(), item.members.size() - 1);
        for (const DuplicateGroupMember& other : got->others) EXPECT_NE(other.path, *item.keptPath);
    }
}

TEST(DuplicateRecommendation, UnplayableUnscoredCopiesAreAllProbedWithoutAPrefix) {
    const DuplicateGroup group = groupOf(
        {scored(u"/a.mkv"_s, std::nullopt, u"FileNotFound"_s), scored(u"/b.mkv"_s, std::nullopt, u"FileNotFound"_s)});
    // When no copy is playable, ruling them all out would leave nothing to recommend. They are
    // treated as equals instead: both paths go to the probe and the unplayable count is 0, so no
    // reason claims that the other copy is the broken one.
    const RecommendationWithoutProbe stored = recommendFromStoredFacts(group);
    EXPECT_FALSE(stored.recommendation);
    EXPECT_EQ(stored.pathsToProbe, (QStringList{u"/a.mkv"_s, u"/b.mkv"_s}));
    EXPECT_EQ(stored.unplayable, 0);

    CountingProbe probe;  // every probe fails: nothing to go by
    auto future = smartRecommend(group, probe);
    // Waits while processing events, so work that finishes through the event loop can complete;
    // blocking on the result could hold it up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    EXPECT_FALSE(future.result().has_value());
    // The first failure does not end the run; the second copy is still probed.
    EXPECT_EQ(probe.calls, 2);
}

TEST(DuplicateRecommendation, WithoutScoresTheProbedBetterClipIsKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString small = dir.filePath(u"small.mkv"_s);
    const QString large = dir.filePath(u"large.mkv"_s);
    // Both clips last two seconds at ten frames each, so they differ in resolution and codec and
    // not in length. The encoders used, libx264 and libx265, must be present in the installed
    // ffmpeg.
    ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=size=1280x720:rate=10:duration=2"_s,
                                 u"-c:v"_s, u"libx264"_s, u"-preset"_s, u"ultrafast"_s, small}));
    ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc2=size=1920x1080:rate=10:duration=2"_s,
                                 u"-c:v"_s, u"libx265"_s, u"-preset"_s, u"ultrafast"_s, large}));
    // Declared before the probe that is built on it, so it is destroyed after it.
    const ProcessRunner runner;
    FfprobeMediaProbe probe(runner);

    // The better clip comes last and the missing file stands between the two, so the expected
    // order can only come from ranking and not from the order of the input.
    const std::vector<ScoredFile> ranked = rankCopiesByProbe(probe, {small, dir.filePath(u"missing.mkv"_s), large});
    ASSERT_EQ(ranked.size(), 2u);  // the missing file has no report
    EXPECT_EQ(ranked.front().path, large);
    EXPECT_EQ(ranked.back().path, small);

    // Neither member has a stored score or status, so this call has to probe the files.
    auto future = smartRecommend(groupOf({filmCopyAt(small), filmCopyAt(large)}), probe);
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 30000));
    const std::optional<DuplicateRecommendation> got = future.result();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->keep.path, large);
    ASSERT_EQ(got->others.size(), 1u);
    EXPECT_EQ(got->others.front().path, small);
    // The members carry no resolution or codec, so these words come from the probe. Only the
    // beginning is compared, since the score behind it depends on how the clips were encoded.
    EXPECT_TRUE(got->reason.startsWith(u"1080p · HEVC"_s)) << got->reason.toStdString();
}

TEST(DuplicateRecommendation, ReasonNamesWhatIsKnownOfTheKeptCopy) {
    DuplicateGroupMember full = filmCopyAt(u"/a.mkv"_s);
    full.resolution = u"1080p"_s;
    full.videoCodec = u"hevc"_s;
    full.qualityVerdict = u"good"_s;
    // Printed with one decimal, so 71.26 appears as 71.3.
    full.qualityScore = 71.26;
    DuplicateGroupMember overCompressed = full;
    // This verdict is left out of the reason, unlike "good", which appears as "Good quality". With
    // the codec removed too, just the resolution and the score remain.
    overCompressed.qualityVerdict = u"overCompressed"_s;
    overCompressed.videoCodec.reset();
    const struct {
        DuplicateGroupMember kept;
        QString reason;
    } cases[] = {
        {filmCopyAt(u"/a.mkv"_s), u"Highest quality score"_s},
        {full, u"1080p · HEVC · Good quality · Score: 71.3"_s},
        {overCompressed, u"1080p · Score: 71.3"_s},
    };
    // The other copy has no track inventory, so no subtitle note is appended. When nothing is
    // known of the kept copy, a general sentence takes the place of the empty list.
    for (const auto& item : cases) EXPECT_EQ(qualityReasonText(item.kept, {filmCopyAt(u"/b.mkv"_s)}), item.reason);
}

TEST(DuplicateRecommendation, SubtitleNoteNamesWhatTheOtherCopiesAdd) {
    // No list at all means that the tracks of the file are unknown, an empty list that they were
    // read and held no subtitles. The note depends on this difference.
    const auto withSubtitles = [](const char* path, std::optional<QStringList> languages) {
        DuplicateGroupMember member = filmCopyAt(QString::fromUtf8(path));
        if (languages) member.tracksJson = subtitlesIn(*languages);
        return member;
    };
    const struct {
        const char* name;
        DuplicateGroupMember kept;
        std::vector<DuplicateGroupMember> others;
        std::optional<QString> note;
    } cases[] = {
        {"one missing language",
         withSubtitles("/k", QStringList{u"en"_s}),
         {withSubtitles("/o", QStringList{u"EN "_s, u"fr"_s})},
         u"the other copy has a fr subtitle this one does not"_s},
        {"several, sorted",
         withSubtitles("/k", QStringList{u"en"_s}),
         {withSubtitles("/o", QStringList{u"fr"_s}), withSubtitles("/p", QStringList{u"de"_s})},
         u"the other copies have de, fr subtitles this one does not"_s},
        {"tracks without language",
         withSubtitles("/k", QStringList{}),
         {withSubtitles("/o", QStringList{u""_s})},
         u"the other copy has a subtitle track this one does not"_s},
        {"kept has a track already",
         withSubtitles("/k", QStringList{u""_s}),
         {withSubtitles("/o", QStringList{u""_s})},
         std::nullopt},
        {"nothing new",
         withSubtitles("/k", QStringList{u"en"_s, u"fr"_s}),
         {withSubtitles("/o", QStringList{u"fr"_s})},
         std::nullopt},
        {"kept without inventory",
         withSubtitles("/k", std::nullopt),
         {withSubtitles("/o", QStringList{u"fr"_s})},
         std::nullopt},
        {"others without inventory",
         withSubtitles("/k", QStringList{}),
         {withSubtitles("/o", std::nullopt)},
         std::nullopt},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(subtitleAdvantageNote(item.kept, item.others), item.note);
    }
    DuplicateGroupMember kept = withSubtitles("/k", QStringList{u"en"_s});
    kept.qualityScore = 40;
    // The note follows the facts about the kept copy after a dash; it does not change which copy
    // is kept.
    EXPECT_EQ(qualityReasonText(kept, {withSubtitles("/o", QStringList{u"fr"_s})}),
              u"Score: 40.0 — the other copy has a fr subtitle this one does not"_s);
    // An inventory that cannot be decoded gives no languages and no error, so one bad stored value
    // does not cost the group its recommendation.
    DuplicateGroupMember unreadable = filmCopyAt(u"/u"_s);
    unreadable.tracksJson = u"not json"_s;
    EXPECT_TRUE(subtitleLanguagesOf(unreadable).isEmpty());
}

TEST(DuplicateRecommendation, UnplayablePrefixFollowsTheCount) {
    // With a count of 0 the reason comes back unchanged, without a separator in front. The wording
    // changes from "The other copy" at 1 to a number from there on.
    EXPECT_EQ(withUnplayablePrefix(0, u"Score: 1.0"_s), u"Score: 1.0"_s);
    EXPECT_EQ(withUnplayablePrefix(1, u"Score: 1.0"_s), u"The other copy cannot be played · Score: 1.0"_s);
    EXPECT_EQ(withUnplayablePrefix(3, u"Score: 1.0"_s), u"3 other copies cannot be played · Score: 1.0"_s);
}

TEST(DuplicateRecommendation, JsonFormReadsBack) {
    DuplicateRecommendation recommendation{scored(u"/a.mkv"_s, 80), {scored(u"/b.mkv"_s, 20)}, u"Score: 80.0"_s};
    const nlohmann::ordered_json json = duplicateRecommendationToJson(recommendation);
    // Needs the ordered JSON type: in a sorted object "o" would come before "r".
    EXPECT_EQ(json.begin().key(), "r");
    EXPECT_EQ(duplicateRecommendationFromJson(json), recommendation);

    // The reason is optional when reading and comes back empty; the members are not.
    nlohmann::ordered_json withoutReason = json;
    withoutReason.erase("why");
    const auto read = duplicateRecommendationFromJson(withoutReason);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->reason.isEmpty());
    nlohmann::ordered_json badMember = json;
    // Replaces the path of the one other copy with a number. A single unreadable member refuses
    // the whole recommendation, so it cannot come back with a copy missing from its list.
    badMember["o"][0]["p"] = 5;
    EXPECT_FALSE(duplicateRecommendationFromJson(badMember));
}

}  // namespace
}  // namespace vlx
