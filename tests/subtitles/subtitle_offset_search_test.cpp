#include "app/subtitles/sync/subtitle_offset_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <random>

using namespace vlx;

namespace {

// Cue starts spaced `gap` apart on average, each moved by up to `jitter`
// either way, so no two offsets fit the same way by accident.
std::vector<double> generatedCues(int count, double first, double gap, double jitter, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(-jitter, jitter);
    std::vector<double> cues;
    for (int i = 0; i < count; ++i) cues.push_back(first + i * gap + spread(random));
    return cues;
}

std::vector<double> shifted(const std::vector<double>& times, double by) {
    std::vector<double> out;
    for (double t : times) out.push_back(t + by);
    return out;
}

}  // namespace

TEST(SubtitleOffsetSearch, WholeFileCasesGiveTheirOffsetAndConfidence) {
    struct Case {
        const char* name;
        std::vector<double> onsets;
        std::vector<double> cues;
        double offset;
        double confidence;
        const char* logged;
    };
    const std::vector<double> sparse = generatedCues(40, 10, 6.0, 1.0, 1);
    const std::vector<double> dense = generatedCues(120, 5, 2.0, 0.4, 2);
    const std::vector<Case> cases{
        {"nothing to compare", {}, {}, 0.0, 0.0, "Cannot judge this file."},
        {"no cues", {1, 2, 3}, {}, 0.0, 0.0, "Cannot judge this file."},
        {"cues two seconds early", shifted(sparse, 2.0), sparse, 2.0, 1.0, "Best offset: 2.00 s (confidence 100%"},
        // The tenths grid and its refinement land on 2.1; the aligned cues put it at 2.03.
        {"cues 2.03 s early", shifted(sparse, 2.03), sparse, 2.03, 1.0, "Fine-tuned 2.10 s to 2.03 s"},
        {"cues four and a half seconds late", shifted(sparse, -4.5), sparse, -4.5, 1.0, "Best offset: -4.50 s"},
        {"in sync", sparse, sparse, 0.0, 1.0, "Best offset: 0.00 s (confidence 100%"},
        // Cues closer than 3 s on median make the whole-file winner untrustworthy;
        // the four window votes agree and the shift is decisive.
        {"dense cues rescued by the votes", shifted(dense, 5.0), dense, 5.0, 0.95, "Multi-sample RESCUE: 4 windows"},
    };
    for (const Case& c : cases) {
        const SyncSearchOutcome out = searchSubtitleOffset(c.onsets, c.cues);
        EXPECT_DOUBLE_EQ(out.offset, c.offset) << c.name;
        EXPECT_DOUBLE_EQ(out.confidence, c.confidence) << c.name;
        EXPECT_TRUE(out.log.contains(QString::fromUtf8(c.logged))) << c.name << "\n" << out.log.toStdString();
        EXPECT_TRUE(out.log.endsWith(QLatin1Char('\n'))) << c.name;
    }
    const SyncSearchOutcome denseOut = searchSubtitleOffset(shifted(dense, 5.0), dense);
    EXPECT_TRUE(denseOut.log.contains(QStringLiteral("UNRELIABLE: best rpm")));
    EXPECT_DOUBLE_EQ(denseOut.candidate.offset, 0.0);
    ASSERT_TRUE(denseOut.windowVotes.has_value());
    EXPECT_EQ(denseOut.windowVotes->verdict, SyncWindowVerdict::agreed);
}

TEST(SubtitleOffsetSearch, ZeroBiasGuardLocksSmallShiftsThatBarelyBeatZero) {
    const std::vector<double> cues = generatedCues(100, 10, 5.0, 1.0, 3);
    struct Case {
        double shift;
        double offset;
        bool guarded;
    };
    // Offset 0 matches every onset too; a 0.2 s shift is within 0.3 s of
    // residual per match, a 0.5 s one is not.
    for (const Case c : {Case{0.2, 0.0, true}, Case{0.5, 0.5, false}}) {
        QString log;
        const OffsetCandidate candidate = searchWholeFile(shifted(cues, c.shift), cues, log);
        EXPECT_DOUBLE_EQ(candidate.offset, c.offset) << c.shift;
        EXPECT_DOUBLE_EQ(candidate.rawWinner, c.shift) << c.shift;
        EXPECT_EQ(log.contains(QStringLiteral("Zero-bias guard active")), c.guarded) << log.toStdString();
    }
}

TEST(SubtitleOffsetSearch, WindowVotesAreJudgedByClusterAndTrend) {
    struct Case {
        std::vector<double> votes;
        SyncWindowVerdict verdict;
        double offset;
        double confidence;
        int agreeing;
    };
    const std::vector<Case> cases{
        {{1.9, 2.0, 2.1, 5.0}, SyncWindowVerdict::agreed, 2.0, 0.75, 3},
        {{3.0, 3.1, 3.0, 3.2}, SyncWindowVerdict::agreed, 3.1, 0.95, 4},
        {{0.0, 0.4, 0.8, 1.2}, SyncWindowVerdict::drift, 0.0, 0.0, 0},
        {{1.2, 0.8, 0.4, 0.0}, SyncWindowVerdict::drift, 0.0, 0.0, 0},
        {{0.0, 1.0, 0.0}, SyncWindowVerdict::scatter, 0.0, 0.0, 0},
        {{0.0, 1.0}, SyncWindowVerdict::insufficient, 0.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        const WindowVotes v = judgeWindowVotes(c.votes);
        EXPECT_EQ(v.verdict, c.verdict) << valueName(c.verdict).toStdString();
        EXPECT_DOUBLE_EQ(v.offset, c.offset);
        EXPECT_DOUBLE_EQ(v.confidence, c.confidence);
        EXPECT_EQ(v.agreeing, c.agreeing);
        EXPECT_EQ(v.windowOffsets, c.votes);
    }
    // Windows of fewer than 3 onsets do not vote at all.
    const WindowVotes sparse = voteWindowOffsets({1, 2, 50, 51, 100, 101}, {1, 50, 100});
    EXPECT_EQ(sparse.verdict, SyncWindowVerdict::insufficient);
    EXPECT_EQ(sparse.votes, 0);
}

TEST(SubtitleOffsetSearch, DriftWindowsStartEveryMinuteAndEndAtTheFileEnd) {
    struct Case {
        double end;
        std::vector<double> starts;
    };
    for (const Case& c : {Case{100, {0, 60}}, Case{130, {0, 60, 120}}}) {
        std::vector<double> cues;
        for (double t = 1; t < c.end; t += 4.3) cues.push_back(t);
        cues.push_back(c.end);
        const std::vector<DriftSegment> segments = computeDriftSegments(shifted(cues, 1.0), cues);
        std::vector<double> starts;
        for (const DriftSegment& s : segments) {
            starts.push_back(s.startSec);
            EXPECT_DOUBLE_EQ(s.endSec, std::min(s.startSec + 120, c.end + 1.0));
            EXPECT_DOUBLE_EQ(s.localOffsetSec, 1.0);
        }
        EXPECT_EQ(starts, c.starts) << c.end;
    }
}

TEST(SubtitleOffsetSearch, DriftAcrossTheFileIsNeverOneGlobalOffset) {
    // Subtitles at 25 fps timing against 23.976 fps speech: the gap grows
    // with time, so no one shift fits and none is suggested.
    const std::vector<double> speech = generatedCues(150, 5, 6.0, 1.0, 4);
    std::vector<double> cues;
    for (double t : speech) cues.push_back(t * 23.976 / 25.0);
    const SyncSearchOutcome out = searchSubtitleOffset(speech, cues);
    EXPECT_FALSE(out.confidence >= 0.6 && std::abs(out.offset) >= 0.5) << out.log.toStdString();
}

TEST(SubtitleOffsetSearch, RefinementTakesTheMiddleOfTheNearestRun) {
    // Cues of group A align from -0.3 to 0.0, those of group B from 0.4 to 0.7.
    std::vector<double> cues;
    std::vector<double> onsets;
    for (int i = 0; i < 4; ++i) {
        cues.push_back(10 + 20 * i);
        onsets.push_back(10 + 20 * i - 0.15);
        cues.push_back(200 + 20 * i);
        onsets.push_back(200 + 20 * i + 0.55);
    }
    EXPECT_DOUBLE_EQ(refineOffset(onsets, cues, 0.1), -0.1);
    EXPECT_DOUBLE_EQ(refineOffset(onsets, cues, 0.5), 0.6);
    EXPECT_DOUBLE_EQ(refineOffset({}, cues, 0.5), 0.5);
    // Fine tuning needs six aligned cues; group B alone has four.
    EXPECT_DOUBLE_EQ(fineTuneOffset(onsets, cues, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(fineTuneOffset(shifted(cues, 0.57), cues, 0.5), 0.57);
}

TEST(SubtitleOffsetSearch, ColdOpenAndWholeFileSegment) {
    EXPECT_EQ(addColdOpenOnset({6.0, 9.0}, {1.2, 8.0}), (std::vector<double>{0.0, 6.0, 9.0}));
    EXPECT_EQ(addColdOpenOnset({5.0, 9.0}, {1.2, 8.0}), (std::vector<double>{5.0, 9.0}));
    EXPECT_EQ(addColdOpenOnset({6.0}, {5.5}), (std::vector<double>{6.0}));
    EXPECT_EQ(addColdOpenOnset({}, {1.0}), std::vector<double>{});

    const std::vector<DriftSegment> one = wholeFileDriftSegment({}, 0.8, -2.0, 300);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (DriftSegment{0, 300, -2.0, 0.8}));
    EXPECT_TRUE(wholeFileDriftSegment({}, 0.8, 0.4, 300).empty());
    EXPECT_TRUE(wholeFileDriftSegment({}, 0.8, 2.0, 0).empty());
    const std::vector<DriftSegment> kept{{0, 120, 1.0, 0.5}};
    EXPECT_EQ(wholeFileDriftSegment(kept, 0.8, 2.0, 300), kept);
}

TEST(AudioSyncResultRules, NeedsSyncNeedsCorrectionAndTextForms) {
    struct Case {
        double offset;
        double confidence;
        bool needsSync;
    };
    for (const Case c : {Case{-0.5, 0.6, true}, Case{0.49, 0.9, false}, Case{2.0, 0.59, false}, Case{0.0, 1.0, false}}) {
        AudioSyncResult r;
        r.suggestedOffset = c.offset;
        r.confidence = c.confidence;
        EXPECT_EQ(r.needsSync(), c.needsSync) << c.offset << " " << c.confidence;
        // A timing correction needs a sync adjustment whatever the offset says.
        r.timingCorrection = TimingCorrection{23.976 / 25.0, {{0.0, 0.0}}, 90, 20};
        EXPECT_TRUE(r.needsSync()) << c.offset << " " << c.confidence;
    }
    EXPECT_TRUE((DriftSegment{0, 1, -0.5, 0}).needsCorrection());
    EXPECT_FALSE((DriftSegment{0, 1, 0.49, 0}).needsCorrection());
    EXPECT_EQ((DriftSegment{0, 120, 1.5, 0.8}).textForm(),
              QStringLiteral("DriftSegment(0s-120s, offset=1.50s, confidence=80%, needsCorrection=true)"));
    AudioSyncResult r;
    r.suggestedOffset = 2.0;
    r.confidence = 0.954;
    r.matchedPairs = 40;
    r.totalCues = 42;
    EXPECT_EQ(r.textForm(), QStringLiteral("AudioSyncResult(offset=2.0s, confidence=95%, pairs=40/42)"));
    r.suggestedOffset = -1.25;
    EXPECT_TRUE(r.textForm().startsWith(QStringLiteral("AudioSyncResult(offset=-1.25s")));
}

TEST(SubtitleTimingCorrection, FindsWideOffsetsSpeedFactorsAndCutsButNothingSpurious) {
    struct Case {
        const char* name;
        std::function<double(double)> timing;  // true time → what the subtitle says
        double offset;                          // the single offset, when no correction is expected
        std::optional<double> speedFactor;
        std::vector<TimingPiece> pieces;
    };
    const std::vector<double> speech = generatedCues(150, 5, 6.0, 1.0, 7);
    const std::vector<Case> cases{
        {"45 s early", [](double t) { return t - 45.0; }, 45.0, std::nullopt, {}},
        {"60 s late", [](double t) { return t + 60.0; }, -60.0, std::nullopt, {}},
        {"in sync", [](double t) { return t; }, 0.0, std::nullopt, {}},
        {"timed for 25 fps", [](double t) { return t * 25.0 / 23.976; }, 0.0, 23.976 / 25.0, {{0.0, 0.0}}},
        {"timed for 23.976 fps, 3 s late", [](double t) { return t * 23.976 / 25.0 + 3.0; }, 0.0, 25.0 / 23.976,
         {{0.0, -3.0 * 25.0 / 23.976}}},
        {"30 s late after a cut", [](double t) { return t < 450 ? t : t + 30.0; }, 0.0, 1.0,
         {{0.0, 0.0}, {0.0, -30.0}}},
    };
    for (const Case& c : cases) {
        std::vector<double> cues;
        for (double t : speech) cues.push_back(c.timing(t));
        const SyncSearchOutcome out = searchSubtitleOffset(speech, cues);
        if (!c.speedFactor) {
            EXPECT_FALSE(out.timingCorrection.has_value()) << c.name << "\n" << out.log.toStdString();
            EXPECT_NEAR(out.offset, c.offset, 0.02) << c.name;
            EXPECT_GE(out.confidence, 0.95) << c.name;
            continue;
        }
        ASSERT_TRUE(out.timingCorrection.has_value()) << c.name << "\n" << out.log.toStdString();
        const TimingCorrection& found = *out.timingCorrection;
        EXPECT_DOUBLE_EQ(out.offset, 0.0) << c.name;
        EXPECT_NEAR(found.speedFactor, *c.speedFactor, 1e-9) << c.name;
        ASSERT_EQ(found.pieces.size(), c.pieces.size()) << c.name;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_NEAR(found.pieces[i].offsetSec, c.pieces[i].offsetSec, 0.05) << c.name << " piece " << i;
        }
        if (found.pieces.size() == 2) {
            // The second part starts with the first cue after the cut.
            EXPECT_GT(found.pieces[1].fromCue, 450.0) << c.name;
            EXPECT_LE(found.pieces[1].fromCue, 480.0 + 7.0) << c.name;
        }
        int within100 = 0;
        for (double t : speech) within100 += std::abs(found.correctedTime(c.timing(t)) - t) <= 0.1 ? 1 : 0;
        EXPECT_GE(within100, 0.95 * speech.size()) << c.name;
    }
}

TEST(SubtitleTimingCorrection, UnrelatedCuesGetNoCorrection) {
    // Speech and cues from two different files: something will line up by
    // chance, but never clearly more than any one offset.
    for (unsigned seed = 20; seed < 26; ++seed) {
        const std::vector<double> speech = generatedCues(150, 5, 6.0, 2.5, seed);
        const std::vector<double> cues = generatedCues(150, 5, 6.0, 2.5, seed + 100);
        const SyncSearchOutcome out = searchSubtitleOffset(speech, cues);
        EXPECT_FALSE(out.timingCorrection.has_value()) << seed << "\n" << out.log.toStdString();
    }
}

TEST(SubtitleTimingCorrection, HoldsWithMissedAndSpuriousOnsets) {
    // What a detector hears: a quarter of the lines missed, onsets up to 50 ms
    // off, and 40 onsets of other sounds.
    const std::vector<double> speech = generatedCues(150, 5, 6.0, 1.0, 31);
    std::mt19937 random(32);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    std::uniform_real_distribution<double> anywhere(0.0, 905.0);
    std::vector<double> onsets;
    for (std::size_t i = 0; i < speech.size(); ++i) {
        if (i % 4 != 1) onsets.push_back(speech[i] + jitter(random));
    }
    for (int i = 0; i < 40; ++i) onsets.push_back(anywhere(random));
    struct Case {
        const char* name;
        std::function<double(double)> timing;
        bool corrected;
        bool placed;  // ends with nine in ten cues within 100 ms of their speech
    };
    const std::vector<Case> cases{
        {"in sync", [](double t) { return t; }, false, true},
        // So many stray onsets leave the single offset unreliable: nothing
        // is suggested, and no correction stands in for it.
        {"20 s early", [](double t) { return t - 20.0; }, false, false},
        {"timed for 25 fps", [](double t) { return t * 25.0 / 23.976; }, true, true},
        {"a cut of 30 s", [](double t) { return t < 450 ? t : t + 30.0; }, true, true},
    };
    for (const Case& c : cases) {
        std::vector<double> cues;
        for (double t : speech) cues.push_back(c.timing(t));
        AudioSyncResult result;
        const SyncSearchOutcome out = searchSubtitleOffset(onsets, cues);
        result.suggestedOffset = out.offset;
        result.confidence = out.confidence;
        result.timingCorrection = out.timingCorrection;
        EXPECT_EQ(out.timingCorrection.has_value(), c.corrected) << c.name << "\n" << out.log.toStdString();
        int within100 = 0;
        double before = 0;
        double after = 0;
        for (std::size_t i = 0; i < speech.size(); ++i) {
            within100 += std::abs(result.correctedCueTime(cues[i]) - speech[i]) <= 0.1 ? 1 : 0;
            before += std::abs(cues[i] - speech[i]);
            after += std::abs(result.correctedCueTime(cues[i]) - speech[i]);
        }
        if (c.placed) {
            EXPECT_GE(within100, 0.9 * speech.size()) << c.name << "\n" << out.log.toStdString();
        }
        EXPECT_LE(after, before + 1e-9) << c.name;
    }
}

// Speech onsets two to five seconds apart leave most offsets with a cue within
// the match window of nearly every onset, so a wrong offset can collect one
// more loose match than the true one; the close matches must decide. A fifth
// of the lines have no onset heard and fifteen onsets belong to no line.
TEST(SubtitleOffsetSearch, ALateSubtitleOverCloseOnsetsWithStrayOnesIsFound) {
    for (const double late : {0.6, 0.8, 1.0}) {
        for (unsigned seed = 10; seed < 16; ++seed) {
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> gap(2.0, 5.0);
            std::uniform_real_distribution<double> jitter(-0.05, 0.05);
            std::uniform_real_distribution<double> heard(0.0, 1.0);
            std::vector<double> cues;
            std::vector<double> onsets;
            double t = 8.0;
            for (int i = 0; i < 45; ++i) {
                t += gap(random);
                cues.push_back(t);
                if (heard(random) < 0.8) onsets.push_back(t - late + jitter(random));
            }
            std::uniform_real_distribution<double> anywhere(8.0, t);
            for (int i = 0; i < 15; ++i) onsets.push_back(anywhere(random));
            std::sort(onsets.begin(), onsets.end());
            const SyncSearchOutcome out = searchSubtitleOffset(onsets, cues);
            EXPECT_NEAR(out.offset, -late, 0.06) << late << " s late, seed " << seed << "\n" << out.log.toStdString();
            EXPECT_GT(out.confidence, 0.0) << late << " s late, seed " << seed;
        }
    }
}
