// Turning sub chunk answers into one file's segments, and the SubRip text
// that comes out of them.
#include "app/subtitles/generation/chunk_transcription.h"
#include "app/subtitles/generation/generated_srt.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Times are in milliseconds. They count from the sub chunk's start when an engine gives the
// segment, and from the file's start once it sits in a ChunkTranscript.
GeneratedSegment spoken(qint64 start, qint64 end, const QString& text = u"words"_s) {
    return {start, end, text, 0.8, {}};
}

// audioStart may lie before start: a later super chunk hears a little of the one before it, which
// is where repeated speech comes from.
SuperChunk chunkOf(int index, qint64 start, qint64 end, qint64 audioStart, std::vector<SubChunk> subs) {
    return {index, start, end, audioStart, std::move(subs)};
}

std::vector<std::pair<qint64, qint64>> timesOf(const std::vector<GeneratedSegment>& segments) {
    std::vector<std::pair<qint64, qint64>> times;
    for (const GeneratedSegment& segment : segments) times.emplace_back(segment.startMs, segment.endMs);
    return times;
}

// The second sub chunk starts at 30000, so 500 to 4200 becomes 30500 to 34200 and its word moves
// along. In the third, 29000 to 31500 becomes 89000 to 91500 and is cut at 90000, while the
// segments that would start at 90000 or later are dropped. The first has no answer and becomes a
// placeholder over its whole span with confidence 0.
TEST(GenerationStitching, SubChunkAnswersMoveToFileTimeAndEndWithTheirSubChunk) {
    const SuperChunk chunk = chunkOf(0, 0, 90000, 0, {{0, 30000}, {30000, 60000}, {60000, 90000}});
    GeneratedSegment withWord = spoken(500, 4200);
    withWord.words = {{600, 900, u"w"_s}};
    const auto stitched = stitchSuperChunk(
        {std::nullopt, std::vector{withWord}, std::vector{spoken(29000, 31500), spoken(30000, 30500), spoken(31000, 32000)}},
        chunk);
    ASSERT_TRUE(stitched);
    EXPECT_EQ(timesOf(stitched->segments),
              (std::vector<std::pair<qint64, qint64>>{{0, 30000}, {30500, 34200}, {89000, 90000}}));
    EXPECT_EQ(stitched->segments[0].text, u"[unintelligible]"_s);
    EXPECT_EQ(stitched->segments[0].confidence, 0.0);
    EXPECT_EQ(stitched->segments[1].words, (std::vector<GeneratedWord>{{30600, 30900, u"w"_s}}));

    // One answer for three sub chunks cannot be matched to their times, so it is an error instead
    // of a partial result.
    const auto mismatched = stitchSuperChunk({std::nullopt}, chunk);
    ASSERT_FALSE(mismatched);
    EXPECT_EQ(mismatched.error(), u"stitchSuperChunk: perSubChunkSegments length 1 != subChunks length 3"_s);
}

// The three sub chunks take three paths: no samples, an engine that fails both times, and an
// engine that answers. The first two each leave one placeholder, so the result keeps three
// segments.
TEST(GenerationStitching, EmptyAudioAndTwiceFailedEngineLeaveUnintelligibleStretchesAndCancelStops) {
    const SuperChunk chunk = chunkOf(0, 0, 90000, 0, {{0, 30000}, {30000, 60000}, {60000, 90000}});
    int calls = 0;
    // The sub chunk at 0 decodes to nothing and never reaches the engine, so the engine's first
    // call is already for the second sub chunk.
    const SpanDecoder decode = [](const SubChunk& sub) {
        return sub.startMs == 0 ? std::vector<float>{} : std::vector<float>(160, 0.1f);
    };
    const SampleTranscriber engine = [&calls](const std::vector<float>&, const TranscribeOptions&)
        -> Result<std::vector<GeneratedSegment>> {
        ++calls;
        // Calls 1 and 2 are the two tries at the second sub chunk. Call 3 belongs to the third,
        // whose segment at 100 lands at 60100.
        if (calls <= 2) return tl::make_unexpected(u"engine down"_s);
        return std::vector{spoken(100, 900, u"hello there"_s)};
    };
    const auto transcript = transcribeSuperChunk(chunk, {}, decode, engine, [] { return false; });
    ASSERT_TRUE(transcript);
    EXPECT_EQ(calls, 3) << "the failing sub chunk is tried twice, the next one once";
    ASSERT_EQ(transcript->segments.size(), 3u);
    EXPECT_EQ(transcript->segments[0].text, u"[unintelligible]"_s);
    EXPECT_EQ(timesOf({transcript->segments[1]}), (std::vector<std::pair<qint64, qint64>>{{30000, 60000}}));
    EXPECT_EQ(transcript->segments[2].text, u"hello there"_s);
    EXPECT_EQ(transcript->segments[2].startMs, 60100);

    // The first question is answered no and the second yes, so the work stops before the second
    // sub chunk. The whole call then fails; the part already done is not returned.
    int asked = 0;
    EXPECT_FALSE(transcribeSuperChunk(chunk, {}, decode, engine, [&asked] { return ++asked > 1; }));
    EXPECT_EQ(asked, 2) << "cancelling is checked before each sub chunk";
}

// The engine refuses to answer until the next decode has begun. Work done strictly one after the
// other would make that wait run out and record false instead of hanging the test.
TEST(GenerationStitching, TheNextSubChunkIsDecodedWhileTheEngineHearsThisOne) {
    const SuperChunk chunk = chunkOf(0, 0, 90000, 0, {{0, 30000}, {30000, 60000}, {60000, 90000}});
    // Decoding and transcribing run at the same time here, so the count of decodes is changed and
    // read under this lock.
    std::mutex mutex;
    std::condition_variable decodedMore;
    std::size_t decoded = 0;
    // Each sub chunk's samples are as many as its number, so answers show their order.
    const SpanDecoder decode = [&](const SubChunk& sub) {
        const std::lock_guard lock(mutex);
        ++decoded;
        decodedMore.notify_all();
        // The starts 0, 30000 and 60000 give 1, 2 and 3 samples.
        return std::vector<float>(static_cast<std::size_t>(sub.startMs / 30000 + 1), 0.1f);
    };
    std::vector<bool> overlapped;
    const SampleTranscriber engine = [&](const std::vector<float>& samples, const TranscribeOptions&)
        -> Result<std::vector<GeneratedSegment>> {
        // The last sub chunk has 3 samples and no decode after it, so waiting there would use up
        // the full ten seconds for nothing.
        if (samples.size() < chunk.subChunks.size()) {
            std::unique_lock lock(mutex);
            // While the engine holds sub chunk number n, n decodes have already run, so a count
            // above n means that the next one has begun.
            overlapped.push_back(decodedMore.wait_for(lock, std::chrono::seconds(10),
                                                      [&] { return decoded > samples.size(); }));
        }
        // The text is the sample count, so the joined texts read 123 only when the answers stay in
        // the order of the sub chunks.
        return std::vector{spoken(0, 10, QString::number(samples.size()))};
    };
    const auto transcript = transcribeSuperChunk(chunk, {}, decode, engine, [] { return false; });
    ASSERT_TRUE(transcript);
    EXPECT_EQ(overlapped, (std::vector{true, true})) << "the engine waited for the next decode to begin";
    ASSERT_EQ(transcript->segments.size(), 3u);
    EXPECT_EQ(transcript->segments[0].text + transcript->segments[1].text + transcript->segments[2].text, u"123"_s);
    EXPECT_EQ(transcript->segments[2].startMs, 60000);
}

// The second chunk's audio begins at 398500, two seconds before its own start, so a line near the
// border is heard by both. Its copy starts at 399800. That is 200 ms after 399600, so it counts as
// a repeat and three of the four segments stay. It is 1600 ms after 398200, over the limit, so all
// four stay. Case and the full stop do not keep the texts from matching.
TEST(GenerationStitching, SpeechHeardTwiceInTheOverlapIsKeptOnce) {
    const SuperChunk first = chunkOf(0, 0, 400500, 0, {});
    const SuperChunk second = chunkOf(1, 400500, 800000, 398500, {});
    const struct Case {
        const char* name;
        qint64 lastTakenStart;
        std::size_t expected;
    } cases[] = {{"a repeat within 1.5 s", 399600, 3}, {"more than 1.5 s earlier", 398200, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChunkTranscript a{first, {spoken(100000, 102000), spoken(c.lastTakenStart, 399700, u"and then we left"_s)}};
        const ChunkTranscript b{second, {spoken(399800, 400400, u"And then we left."_s), spoken(500000, 501000)}};
        const auto stitched = stitchFile({a, b});
        ASSERT_TRUE(stitched);
        EXPECT_EQ(stitched->size(), c.expected);
    }
    // The same index twice is not an increase, so a repeated chunk is refused, not merged.
    const ChunkTranscript a{first, {}};
    EXPECT_EQ(stitchFile({a, a}).error(), u"stitchFile: super-chunks not in increasing-index order"_s);
    // Segments that overlap within one chunk are both kept. The earlier one ends where the next
    // starts, so 5000 becomes 4000.
    const auto overlapping = stitchFile({{first, {spoken(1000, 5000), spoken(4000, 6000)}}});
    EXPECT_EQ(timesOf(*overlapping), (std::vector<std::pair<qint64, qint64>>{{1000, 4000}, {4000, 6000}}));
}

// The shared start in the second pair is the 20 letters a to t, compared without case. The third
// pair differs at the 20th letter and no longer matches. Blank text matches nothing, although an
// empty text would be contained in any other.
TEST(GenerationStitching, TextsMatchWhenOneHoldsTheOtherOrTheyShareTheirStart) {
    EXPECT_TRUE(segmentTextsMatch(u"It was a long night"_s, u"It was a long night, wasn't it"_s));
    EXPECT_TRUE(segmentTextsMatch(u"abcdefghijklmnopqrst and then A"_s, u"ABCDEFGHIJKLMNOPQRST or else BB"_s));
    EXPECT_FALSE(segmentTextsMatch(u"abcdefghijklmnopqrsX and then A"_s, u"abcdefghijklmnopqrst or else BB"_s));
    EXPECT_FALSE(segmentTextsMatch(u"  "_s, u"anything"_s));
}

// The plan decides the order and number of chunks. Chunk 1 has no transcript, so its placeholder
// runs from its own start at 300000, not from its audio start at 298000, which would overlap chunk
// 0. Chunk 2 is given twice and the later transcript replaces the empty one.
TEST(GenerationStitching, AMissingSuperChunkBecomesAnUnintelligibleStretchOverItsOwnSpan) {
    ChunkPlan plan;
    plan.totalMs = 900000;
    plan.superChunks = {chunkOf(0, 0, 300000, 0, {}), chunkOf(1, 300000, 600000, 298000, {}),
                        chunkOf(2, 600000, 900000, 598000, {})};
    const std::vector<ChunkTranscript> filled = fillMissingChunks(
        plan, {{plan.superChunks[0], {spoken(1, 2)}}, {plan.superChunks[2], {}}, {plan.superChunks[2], {spoken(7, 8)}}});
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_EQ(timesOf(filled[1].segments), (std::vector<std::pair<qint64, qint64>>{{300000, 600000}}));
    EXPECT_EQ(filled[1].segments[0].text, u"[unintelligible]"_s);
    EXPECT_EQ(timesOf(filled[2].segments), (std::vector<std::pair<qint64, qint64>>{{7, 8}})) << "the later one counts";
}

// A 500 ms cue with 28 characters is too short to read, so its end is moved. With the next cue at
// 20000 it is held for six seconds, to 16000. With the next at 11000 it stops 80 ms before it, at
// 10920.
TEST(GenerationSrt, CuesAreHeldToBeReadAndWrittenAsNumberedSubRip) {
    const CueTimingOptions standard = cueTimingForPace(SubtitlePace::standard, true);
    const QString text28 = u"abcdefghijklmnopqrstuvwxyz12"_s;
    EXPECT_EQ(shapeCues({spoken(10000, 10500, text28), spoken(20000, 21000)}, standard)[0].endMs, 16000);
    EXPECT_EQ(shapeCues({spoken(10000, 10500, text28), spoken(11000, 12000)}, standard)[0].endMs, 10920);
    // With no minimum, no reading speed and no stretching to the next cue, nothing is left to
    // lengthen a cue, so its end stays at 10500.
    CueTimingOptions still;
    still.minimumMs = 0;
    still.charactersPerSecond = 0;
    still.extendToNextCue = false;
    EXPECT_EQ(shapeCues({spoken(10000, 10500, text28)}, still)[0].endMs, 10500);

    // Blank cues are skipped without using up a number, so the third segment is written as 1. Its
    // start is 3600000 + 120000 + 3000 + 4 ms, which gives 01:02:03,004. The empty line inside the
    // text has to go, because a blank line ends a cue in SubRip.
    EXPECT_EQ(writeSrt({spoken(0, 1000, u"  "_s), spoken(1000, 2000, u"\n"_s),
                        spoken(3723004, 3724000, u" first \r\n\r\n second "_s)}),
              u"1\n01:02:03,004 --> 01:02:04,000\nfirst\nsecond\n\n"_s);
    EXPECT_EQ(writeSrt({}), QString());
}

// The range 39000 to 41000 covers the first half of "Thank you.", while "hello there friend" ends
// well before it. The placeholder goes as well, which leaves one segment and a report that says
// something changed.
TEST(GenerationSrt, TheCleaningDropsPlaceholdersAndSoundsAndKeepsSpeech) {
    const CleanedTranscript cleaned = cleanupTranscript(
        {spoken(0, 30000, u"[unintelligible]"_s), spoken(30000, 32000, u"hello there friend"_s),
         spoken(40000, 42000, u"Thank you."_s)},
        {{39000, 41000}});
    ASSERT_EQ(cleaned.segments.size(), 1u);
    EXPECT_EQ(cleaned.segments[0].text, u"hello there friend"_s);
    EXPECT_TRUE(cleaned.report.changedSomething());
}

}  // namespace
}  // namespace vlx
