// The speech engine over the real speech library and the Debian model.
#include "app/subtitles/speech/whisper_engine.h"
#include "tests/subtitles/speech_clip.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::WhisperBackend;
using vlx::WhisperBackendSet;

constexpr auto kEngineModel = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";

// Offers the CPU as the only backend. The library is opened when the engine calls the bindings
// function and not while this setup is built, so a test can replace the function and see whether
// it was called.
vlx::WhisperEngineSetup libraryUnderTest() {
    vlx::WhisperEngineSetup setup;
    setup.available = {WhisperBackend::cpu};
    setup.bindings = [](WhisperBackend) { return vlx::bindWhisperLibrary(QStringLiteral(VLX_SPEECH_LIBRARY)); };
    return setup;
}

vlx::ModelProfile whisperAsrProfile() {
    vlx::ModelProfile profile;
    // The placeholder engine repeats this id in its cue texts, so the last test depends on the
    // exact string.
    profile.profileId = QStringLiteral("pocketsphinx-en-us");
    profile.displayName = QStringLiteral("English (PocketSphinx)");
    profile.modelFamily = QStringLiteral("whisper");
    return profile;
}

TEST(SpeechEngine, TranscribesSpeechIntoTimedSegmentsWithConfidence) {
    QTemporaryDir folder;
    const std::vector<float> samples =
        vlx::test::spokenSamples(folder.path(), QStringLiteral("good morning everybody"), 1.5);
    ASSERT_FALSE(samples.empty());
    vlx::WhisperEngine engine(libraryUnderTest());
    ASSERT_TRUE(engine.load(QString::fromLatin1(kEngineModel)));
    const auto segments = engine.transcribe(samples, vlx::TranscribeOptions{QStringLiteral("en"), 1, 0.2, false, 0});
    ASSERT_TRUE(segments) << segments.error().toStdString();
    ASSERT_FALSE(segments->empty());
    // At 16 kHz a millisecond is 16 samples.
    const qint64 durationMs = static_cast<qint64>(samples.size()) / 16;
    // Speech starts after 1500 ms of silence; 300 ms of tolerance lets the recogniser place the
    // start a little early. A time counted from the first word and not from the start of the clip
    // would fail here.
    EXPECT_GE(segments->front().startMs, 1200);
    for (const vlx::GeneratedSegment& segment : *segments) {
        EXPECT_LT(segment.startMs, segment.endMs);
        EXPECT_LE(segment.endMs, durationMs);
        EXPECT_FALSE(segment.text.isEmpty());
        EXPECT_EQ(segment.text, segment.text.trimmed());
        // The confidence is optional, so it has to be present before it is dereferenced below.
        ASSERT_TRUE(segment.confidence);
        EXPECT_GE(*segment.confidence, 0.0);
        EXPECT_LE(*segment.confidence, 1.0);
    }
    // No samples is a successful call with no segments, not an error.
    EXPECT_TRUE(engine.transcribe({}, {})->empty());
    // The English model refuses German. The library's return code, -2, is passed on in the error
    // text.
    const auto german = engine.transcribe(samples, vlx::TranscribeOptions{QStringLiteral("de")});
    ASSERT_FALSE(german);
    EXPECT_EQ(german.error(), QStringLiteral("vlx_whisper_full returned non-zero (-2)"));
}

TEST(SpeechEngine, LoadsOnceUntilDisposedAndRefusesAMissingModel) {
    vlx::WhisperEngine engine(libraryUnderTest());
    EXPECT_EQ(engine.transcribe({0.0f}, {}).error(), QStringLiteral("WhisperEngine: no model loaded"));
    // A failed load must leave the engine unloaded, otherwise the load after it would be refused
    // as a second one.
    const auto missing = engine.load(QStringLiteral("/nonexistent/mdef"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), QStringLiteral("vlx_whisper_init_default returned NULL for /nonexistent/mdef"));
    ASSERT_TRUE(engine.load(QString::fromLatin1(kEngineModel)));
    EXPECT_EQ(engine.load(QString::fromLatin1(kEngineModel)).error(),
              QStringLiteral("WhisperEngine: model already loaded; call dispose() first"));
    // Disposing twice must do no harm, and the engine must accept a model again afterwards.
    engine.dispose();
    engine.dispose();
    EXPECT_TRUE(engine.load(QString::fromLatin1(kEngineModel)));
}

TEST(SpeechEngine, TwoCrashesRefuseTheLoadBeforeAnyLibraryOpens) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("guard.json"));
    // The fourth field is the crash count. No crashed backend is recorded, which is why the
    // message below speaks of "the GPU backend" without naming one.
    vlx::WhisperBackendGuard(path).writeState({{}, std::nullopt, std::nullopt, 2, std::nullopt});
    vlx::WhisperEngineSetup setup = libraryUnderTest();
    setup.guard = vlx::WhisperBackendGuard(path);
    bool opened = false;
    // This function records that it was called and then fails, so the test needs no library. The
    // flag must still be false at the end, because the guard has to refuse before the bindings are
    // asked for.
    setup.bindings = [&opened](WhisperBackend) -> vlx::Result<vlx::WhisperBindings> {
        opened = true;
        return tl::unexpected(QStringLiteral("opened"));
    };
    vlx::WhisperEngine engine(setup);
    const auto refused = engine.load(QString::fromLatin1(kEngineModel));
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral(
        "Transcription is disabled on this machine: loading the speech model has crashed VLX 2 times, most recently "
        "on the GPU backend.")));
    EXPECT_FALSE(opened);
}

TEST(SpeechEngine, AGuardedLoadLeavesNoAttemptBehind) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("guard.json"));
    vlx::WhisperEngineSetup setup = libraryUnderTest();
    setup.guard = vlx::WhisperBackendGuard(path, QStringLiteral("v1"));
    vlx::WhisperEngine engine(setup);
    ASSERT_TRUE(engine.load(QString::fromLatin1(kEngineModel)));
    // The whole state equals a default one, so a good load has counted no crash and blocked no
    // backend.
    EXPECT_EQ(vlx::WhisperBackendGuard(path).readState(), vlx::BackendGuardState{});
    vlx::WhisperEngine failing(setup);
    EXPECT_FALSE(failing.load(QStringLiteral("/nonexistent/mdef")));
    // An ordinary failure must clear the attempt as well. One left in the file would be counted as
    // a crash by the next noticeCrashedAttempt().
    EXPECT_FALSE(vlx::WhisperBackendGuard(path).readState().pendingAttempt);
}

TEST(SpeechEngine, ResolvesTheBackendFromGuardAndProbeVerdicts) {
    const vlx::BackendGuardState vulkanBlocked{{WhisperBackend::vulkan}, std::nullopt, std::nullopt, 1, std::nullopt};
    // CUDA is preferred over Vulkan. An empty verdict set rules nothing out, so Vulkan stays
    // eligible, while a set holding only the CPU removes it. With nothing available the answer is
    // still the CPU.
    const struct {
        WhisperBackendSet available;
        WhisperBackendSet verdicts;
        std::optional<vlx::BackendGuardState> guard;
        WhisperBackend expected;
    } cases[] = {
        {{WhisperBackend::cuda, WhisperBackend::vulkan, WhisperBackend::cpu}, {}, vulkanBlocked, WhisperBackend::cuda},
        {{WhisperBackend::vulkan, WhisperBackend::cpu}, {WhisperBackend::cpu}, std::nullopt, WhisperBackend::cpu},
        {{WhisperBackend::vulkan, WhisperBackend::cpu}, {}, std::nullopt, WhisperBackend::vulkan},
        {{}, {}, std::nullopt, WhisperBackend::cpu},
    };
    for (const auto& c : cases) EXPECT_EQ(vlx::resolveWhisperBackend(c.available, c.verdicts, c.guard), c.expected);
    EXPECT_EQ(vlx::selectWhisperBackend(WhisperBackend::cuda, {WhisperBackend::cuda}, {WhisperBackend::cuda}),
              WhisperBackend::cuda);
    // Backend names are matched with their exact letter case.
    EXPECT_EQ(vlx::parseWhisperBackend(QStringLiteral("Vulkan")), std::nullopt);
    EXPECT_EQ(vlx::parseWhisperBackend(QStringLiteral("vulkan")), WhisperBackend::vulkan);
    // A request of 0 lets the function choose. The results fit half the second argument, kept
    // between 4 and 16: 6 gives 3, raised to 4; 20 gives 10; 48 gives 24, lowered to 16. An
    // explicit request of 3 is used as it is.
    EXPECT_EQ(vlx::transcriptionThreads(0, 6), 4);
    EXPECT_EQ(vlx::transcriptionThreads(0, 48), 16);
    EXPECT_EQ(vlx::transcriptionThreads(0, 20), 10);
    EXPECT_EQ(vlx::transcriptionThreads(3, 48), 3);
}

TEST(SpeechEngine, WithoutALibraryTheFactoryGivesThePlaceholder) {
    vlx::WhisperEngineSetup setup;
    auto engine = vlx::createSpeechEngine(whisperAsrProfile(), QString::fromLatin1(kEngineModel), setup);
    ASSERT_TRUE(engine);
    // Seven seconds of silence still give three cues, since the placeholder makes its text up.
    // Cues last three seconds and the last is cut at the end of the clip, so cue 2, counted from
    // 0, runs from 6000 to 7000 ms. The default options name no language, which shows as "(auto)".
    const auto segments = (*engine)->transcribe(std::vector<float>(16000 * 7, 0.0f), {});
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->size(), 3u);
    EXPECT_EQ(segments->back().startMs, 6000);
    EXPECT_EQ(segments->back().endMs, 7000);
    EXPECT_EQ(segments->back().text, QStringLiteral("[mock:pocketsphinx-en-us] cue 2 (auto)"));
    // The second argument alone decides here: the same profile gets a reason with false and none
    // with true.
    EXPECT_TRUE(vlx::engineUnavailableReason(whisperAsrProfile(), false));
    EXPECT_FALSE(vlx::engineUnavailableReason(whisperAsrProfile(), true));
    EXPECT_EQ(vlx::loadOutlookText(vlx::computeLoadOutlook(whisperAsrProfile(), libraryUnderTest())),
              QStringLiteral("Loading the speech model…"));
}

}  // namespace
