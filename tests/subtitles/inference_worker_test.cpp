// Speech recognition on the "vlx-inference" worker with the real library.
#include "app/subtitles/speech/inference_worker.h"
#include "app/subtitles/generation/generation_engine.h"
#include "tests/subtitles/speech_clip.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// The tests that load a model need this file on the machine. They stop at their load assertion
// when it is not there.
constexpr auto kWorkerModel = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";

// The environment keeps the bare pointer, so the counter has to outlive the worker that uses it.
// The tests declare it before the worker for that reason. No guard file is given, and the CPU is
// the one backend on offer.
vlx::InferenceEnvironment workerEnvironment(int* binds) {
    vlx::InferenceEnvironment environment;
    environment.prepareGuardFile = [] { return std::optional<QString>(); };
    environment.available = [] { return vlx::WhisperBackendSet{vlx::WhisperBackend::cpu}; };
    environment.bindings = [binds](vlx::WhisperBackend) {
        ++*binds;
        return vlx::bindWhisperLibrary(QStringLiteral(VLX_SPEECH_LIBRARY));
    };
    return environment;
}

// Events keep being handled during the wait, up to a minute. A timeout marks the test as failed
// but does not leave the function, and result() then blocks until the answer comes.
template <typename T>
T workerAnswer(QFuture<T> future) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
    return future.result();
}

// The family has to be whisper: for another family the generation engine gives no outlook at all,
// as the last test shows.
vlx::ModelProfile workerEnglishProfile() {
    vlx::ModelProfile profile;
    profile.profileId = QStringLiteral("pocketsphinx-en-us");
    profile.modelFamily = QStringLiteral("whisper");
    return profile;
}

// One worker is taken through its states in order: nothing loaded, loaded, asked for the same
// model again, and left without a model by a load that failed.
TEST(InferenceWorker, TranscribesOnItsThreadAndReusesTheLoadedModel) {
    QTemporaryDir folder;
    const std::vector<float> samples = vlx::test::spokenSamples(folder.path(), QStringLiteral("thank you"), 0.5);
    ASSERT_FALSE(samples.empty());
    int binds = 0;
    vlx::InferenceWorker worker(workerEnvironment(&binds));
    EXPECT_EQ(workerAnswer(worker.transcribe(samples, {})).error(),
              QStringLiteral("No model loaded. Call loadModel first."));

    ASSERT_TRUE(workerAnswer(worker.loadModel(workerEnglishProfile(), QString::fromLatin1(kWorkerModel))));
    // The same profile and path again succeeds without binding the library a second time, which
    // the count of 1 below shows.
    ASSERT_TRUE(workerAnswer(worker.loadModel(workerEnglishProfile(), QString::fromLatin1(kWorkerModel))));
    EXPECT_EQ(binds, 1) << "the same model is loaded once";
    const auto segments = workerAnswer(worker.transcribe(samples, {}));
    ASSERT_TRUE(segments) << segments.error().toStdString();
    EXPECT_FALSE(segments->empty());

    // A failed load also costs the model that was loaded before it: the next transcription is
    // refused and does not fall back to the old model. The refusal is worded differently from the
    // one given before any load.
    const auto failed = workerAnswer(worker.loadModel(workerEnglishProfile(), QStringLiteral("/nonexistent/mdef")));
    ASSERT_FALSE(failed);
    EXPECT_EQ(workerAnswer(worker.transcribe(samples, {})).error(), QStringLiteral("no model loaded"));
    // The wait is written out because workerAnswer returns a value, and a QFuture<void> has none
    // to give.
    const QFuture<void> unloaded = worker.unload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return unloaded.isFinished(); }, 30000));
}

// If a failed load were remembered as the current model, a later transcription would run against
// nothing. The test tries this with both roles, then shows that a good load still works
// afterwards.
TEST(InferenceWorker, AFailedLoadIsNeverTakenForTheLoadedModel) {
    QTemporaryDir folder;
    const std::vector<float> samples = vlx::test::spokenSamples(folder.path(), QStringLiteral("thank you"), 0.5);
    ASSERT_FALSE(samples.empty());
    int binds = 0;
    vlx::InferenceWorker worker(workerEnvironment(&binds));
    // Sent without waiting: the transcription must see how the load ended.
    const auto failed = worker.loadModel(workerEnglishProfile(), QStringLiteral("/nonexistent/mdef"));
    // This request is made while the load may still be under way. Its answer has to reflect the
    // failed load, not the state at the moment of asking.
    const auto early = worker.transcribe(samples, {});
    EXPECT_FALSE(workerAnswer(failed));
    EXPECT_EQ(workerAnswer(early).error(), QStringLiteral("No model loaded. Call loadModel first."));

    // Both the id and the role change, so this load concerns another kind of model than the one
    // that transcribes.
    vlx::ModelProfile translation = workerEnglishProfile();
    translation.profileId = QStringLiteral("nllb-600m");
    translation.role = vlx::ModelRole::translation;
    EXPECT_FALSE(workerAnswer(worker.loadModel(translation, QStringLiteral("/nonexistent/model.bin"))));
    EXPECT_EQ(workerAnswer(worker.transcribe(samples, {})).error(),
              QStringLiteral("No model loaded. Call loadModel first."))
        << "a failed load of another role is not remembered either";

    ASSERT_TRUE(workerAnswer(worker.loadModel(workerEnglishProfile(), QString::fromLatin1(kWorkerModel))));
    EXPECT_TRUE(workerAnswer(worker.transcribe(samples, {})));
    const QFuture<void> unloaded = worker.unload();
    EXPECT_TRUE(QTest::qWaitFor([&] { return unloaded.isFinished(); }, 30000));
    // After an unload the worker answers as it did before its first load.
    EXPECT_EQ(workerAnswer(worker.transcribe(samples, {})).error(),
              QStringLiteral("No model loaded. Call loadModel first."));
}

// A worker that goes while the library transcribes a long recording ends that
// transcription instead of leaving it to run on: its answer is there once the
// worker is gone (the worker waits a few seconds at most, far less than the
// recording takes to transcribe).
TEST(InferenceWorker, GoingEndsATranscriptionTheLibraryIsRunning) {
    QTemporaryDir folder;
    const std::vector<float> spoken =
        vlx::test::spokenSamples(folder.path(), QStringLiteral("the harbour lights are burning bright tonight"), 0.2);
    // The loop below grows the recording by this clip, so an empty clip would keep it running
    // forever.
    ASSERT_FALSE(spoken.empty());
    // The loop runs until there are 16000 × 60 × 20 = 19,200,000 samples, twenty minutes at 16
    // kHz. Whole clips are added, so the end may lie a little beyond that.
    std::vector<float> long_recording;
    while (long_recording.size() < 16000u * 60u * 20u)
        long_recording.insert(long_recording.end(), spoken.begin(), spoken.end());
    int binds = 0;
    auto worker = std::make_unique<vlx::InferenceWorker>(workerEnvironment(&binds));
    ASSERT_TRUE(workerAnswer(worker->loadModel(workerEnglishProfile(), QString::fromLatin1(kWorkerModel))));
    const auto running = worker->transcribe(long_recording, {});
    // The worker is destroyed right after the request, with no wait in between. The future
    // outlives it and is all that remains to ask.
    worker.reset();
    // This asks without waiting, because the answer must be there by the time the destructor
    // returns. A wait here would also accept a transcription that ran on.
    ASSERT_TRUE(running.isFinished()) << "the transcription was left running";
    // A future can finish without holding a result, so the count is checked before result() is
    // read.
    ASSERT_EQ(running.resultCount(), 1);
    EXPECT_FALSE(running.result()) << "an ended transcription gives no segments";
}

// The load outlook of a model the engine cannot run (another family, or no
// speech library) is none at once: the worker is never asked, so it prepares
// no guard and runs no probe for it.
TEST(InferenceWorker, AModelTheEngineCannotRunGetsNoOutlookFromTheWorker) {
    int binds = 0;
    // The counter is shared with the guard callback, which the worker may call from its own
    // thread, so it is atomic and owned jointly by the test and the callbacks.
    auto asked = std::make_shared<std::atomic<int>>(0);
    for (const bool libraries : {true, false}) {
        vlx::InferenceEnvironment environment = workerEnvironment(&binds);
        environment.prepareGuardFile = [asked] {
            ++*asked;
            return std::optional<QString>();
        };
        // Without a backend even the whisper profile has no outlook. With one, just the other
        // family is turned down.
        if (!libraries) environment.available = [] { return vlx::WhisperBackendSet{}; };
        vlx::InferenceGenerationEngine engine(environment);
        vlx::ModelProfile other = workerEnglishProfile();
        other.modelFamily = QStringLiteral("parakeet");
        EXPECT_FALSE(engine.loadOutlook(other, {}).has_value());
        if (!libraries) {
            EXPECT_FALSE(engine.loadOutlook(workerEnglishProfile(), {}).has_value());
        }
    }
    // Three outlooks were asked for over the two rounds, and none of them got as far as preparing
    // a guard.
    EXPECT_EQ(asked->load(), 0);
    // A model it can run is asked of the worker.
    vlx::InferenceEnvironment environment = workerEnvironment(&binds);
    environment.prepareGuardFile = [asked] {
        ++*asked;
        return std::optional<QString>();
    };
    // The same counting callback now has to fire once, which shows that the zero above came from
    // the early refusal and not from a callback that is never used.
    vlx::InferenceGenerationEngine engine(environment);
    EXPECT_TRUE(engine.loadOutlook(workerEnglishProfile(), {}).has_value());
    EXPECT_EQ(asked->load(), 1);
}

}  // namespace
