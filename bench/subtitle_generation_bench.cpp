// A whole subtitle generation of a 60 s espeak-ng clip (the job's road: the
// length probe, silence detection, planning, span decoding by FFmpeg, the
// speech engine on its worker, the job store on an encrypted library,
// stitching, cleaning and the SRT text), against the engine's bare
// transcription of the same audio in the pieces of the job's stored plan. The
// library is open before the clock starts, as it is in the application when a
// job begins. Reports the
// real-time factor of each (wall time over audio time) and the job's overhead
// over the bare transcription. Pin the run to two cores (`taskset -c 0,1`)
// for the figures in bench/README.md.
#include "app/core/clock.h"
#include "app/db/library_database.h"
#include "app/subtitles/generation/generation_audio.h"
#include "app/subtitles/generation/subtitle_gen_service.h"
#include "tests/catalog/test_database.h"
#include "tests/subtitles/spoken_media.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace Qt::StringLiterals;

constexpr auto kBenchModel = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";
constexpr double kClipSeconds = 60.0;

const std::optional<vlx::test::SpokenMedia>& benchClip() {
    static QTemporaryDir folder;
    static const std::optional<vlx::test::SpokenMedia> clip =
        vlx::test::makeSpokenMedia(folder.path(), u"generation"_s, kClipSeconds, vlx::test::SpeechBed::tone, 60);
    return clip;
}

vlx::ModelProfile benchProfile() {
    vlx::ModelProfile profile;
    profile.profileId = u"pocketsphinx-en-us"_s;
    profile.modelFamily = u"whisper"_s;
    return profile;
}

vlx::InferenceEnvironment benchEnvironment() {
    vlx::InferenceEnvironment environment;
    environment.prepareGuardFile = [] { return std::optional<QString>(); };
    environment.available = [] { return vlx::WhisperBackendSet{vlx::WhisperBackend::cpu}; };
    environment.bindings = [](vlx::WhisperBackend) {
        return vlx::bindWhisperLibrary(QStringLiteral(VLX_SPEECH_LIBRARY));
    };
    return environment;
}

// The engine alone over the clip's audio, decoded beforehand in the plan's sub chunks.
double bareTranscriptionSeconds(vlx::GenerationEngine& engine, const QString& path, const vlx::ChunkPlan& plan) {
    const vlx::FfmpegLocator locator(std::nullopt);
    std::vector<std::vector<float>> pieces;
    for (const vlx::SuperChunk& chunk : plan.superChunks)
        for (const vlx::SubChunk& sub : chunk.subChunks) pieces.push_back(vlx::decodeSpanSamples(locator, path, sub));
    const auto started = std::chrono::steady_clock::now();
    for (const std::vector<float>& piece : pieces)
        (void)engine.transcribe(benchProfile(), QString::fromLatin1(kBenchModel), piece, {}, {});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_GenerateSubtitlesForSpokenClip(benchmark::State& state) {
    const auto& clip = benchClip();
    if (!clip) {
        state.SkipWithError("espeak-ng or ffmpeg could not make the clip");
        return;
    }
    auto engine = std::make_shared<vlx::InferenceGenerationEngine>(benchEnvironment());
    if (!engine->load(benchProfile(), QString::fromLatin1(kBenchModel), {})) {
        state.SkipWithError("the speech model did not load");
        return;
    }
    double jobSeconds = 0.0;
    double bareSeconds = 0.0;
    int runs = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const auto database = vlx::test::openTestDatabase(dir.filePath(u"appdata"_s));
        if (!database->run([](vlx::DbSession&) { return vlx::DbResult<void>(); })) {
            state.SkipWithError("the library did not open");
            return;
        }
        vlx::SubtitleGenService service(*database, vlx::SystemClock::instance(), vlx::FfmpegLocator(std::nullopt),
                                        engine);
        vlx::SubtitleGenSettings settings;
        settings.modelProfileId = benchProfile().profileId;
        settings.transcribe.language = u"en"_s;
        const vlx::SubtitleGenRun run{clip->path, 1, QString::fromLatin1(kBenchModel), benchProfile(), settings, {}};
        std::optional<qint64> completedJob;
        const auto started = std::chrono::steady_clock::now();
        const auto ended = service.generate(run, [&](const vlx::SubtitleGenEvent& event) {
            if (event.kind == vlx::SubtitleGenEventKind::completed) completedJob = event.jobId;
            return true;
        });
        jobSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const auto plan = completedJob ? service.store().storedPlan(*completedJob, settings.chunkPlan)
                                       : vlx::DbResult<std::optional<vlx::ChunkPlan>>();
        (void)vlx::closeLibraryDatabase(database);
        if (!ended || !completedJob || !plan || !*plan) {
            state.SkipWithError("the generation did not complete");
            return;
        }
        bareSeconds += bareTranscriptionSeconds(*engine, clip->path, **plan);
        ++runs;
    }
    const double audio = kClipSeconds * runs;
    state.counters["rtf_job"] = jobSeconds / audio;
    state.counters["rtf_bare"] = bareSeconds / audio;
    state.counters["overhead"] = jobSeconds / bareSeconds - 1.0;
}
BENCHMARK(BM_GenerateSubtitlesForSpokenClip)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
