// Speech recognition through the speech library and the engine over it:
// ten espeak-ng sentences of known text, transcribed one after another with
// the model loaded once. Reports the real-time factor (wall time over audio
// time) and the word error rate against the spoken text. Pin the run to two
// cores (`taskset -c 0,1`) for the figures in bench/README.md.
#include "app/subtitles/speech/whisper_engine.h"
#include "tests/subtitles/speech_clip.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

// Written in lower case with single spaces and no punctuation, because a clip's truth is this text
// split at each space and words are compared exactly. A doubled space would add an empty word that
// counts as an error.
const char* const kSentences[] = {
    "the weather will be cold and windy tomorrow morning",
    "please open the door and turn on the light",
    "we should meet at the station at seven",
    "the children played in the garden all afternoon",
    "my brother bought a new car last week",
    "can you tell me where the nearest hospital is",
    "the meeting has been moved to next thursday",
    "she reads a book every night before bed",
    "the train to london leaves in ten minutes",
    "thank you very much for your help today",
};

struct SpokenClip {
    std::vector<float> samples;
    QStringList words;
};

// Built on the first call and kept for the whole process. The samples live in memory, so the
// temporary folder can go as soon as the list is made.
const std::vector<SpokenClip>& spokenClips() {
    static const std::vector<SpokenClip> clips = [] {
        QTemporaryDir folder;
        std::vector<SpokenClip> made;
        for (const char* sentence : kSentences) {
            const QString text = QString::fromLatin1(sentence);
            made.push_back({vlx::test::spokenSamples(folder.path(), text, 0.5), text.split(QLatin1Char(' '))});
        }
        return made;
    }();
    return clips;
}

// Word-level edit distance: substitutions, insertions and deletions.
int wordErrors(const QStringList& truth, const QStringList& heard) {
    // Only two rows of the distance table are kept. Entry j is the cost of turning the truth words
    // read so far into the first j heard words; before any truth word that is j insertions. With
    // nothing heard the row has one entry, and the result is the number of truth words.
    std::vector<int> previous(static_cast<std::size_t>(heard.size()) + 1);
    for (std::size_t j = 0; j < previous.size(); ++j) previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= truth.size(); ++i) {
        std::vector<int> current(previous.size());
        current[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            // The diagonal step is free when the words match. For "turn on the light" heard as
            // "turn the lights", one deletion and one substitution give 2.
            const int substitution = previous[static_cast<std::size_t>(j - 1)] + (truth[i - 1] == heard[j - 1] ? 0 : 1);
            current[static_cast<std::size_t>(j)] = std::min({substitution, previous[static_cast<std::size_t>(j)] + 1,
                                                             current[static_cast<std::size_t>(j - 1)] + 1});
        }
        previous = std::move(current);
    }
    return previous.back();
}

void BM_TranscribeSpokenSentences(benchmark::State& state) {
    const std::vector<SpokenClip>& clips = spokenClips();
    double audioSeconds = 0.0;
    for (const SpokenClip& clip : clips) {
        // Checked before the engine is set up, which also keeps the audio time, a divisor below,
        // above zero.
        if (clip.samples.empty()) {
            state.SkipWithError("espeak-ng or ffmpeg could not make the clips");
            return;
        }
        audioSeconds += static_cast<double>(clip.samples.size()) / 16000.0;
    }
    vlx::WhisperEngineSetup setup;
    setup.available = {vlx::WhisperBackend::cpu};
    setup.bindings = [](vlx::WhisperBackend) { return vlx::bindWhisperLibrary(QStringLiteral(VLX_SPEECH_LIBRARY)); };
    vlx::WhisperEngine engine(setup);
    if (!engine.load(QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us/mdef"))) {
        state.SkipWithError("the Debian en-us model did not load");
        return;
    }
    int errors = 0;
    int words = 0;
    double wallSeconds = 0.0;
    for (auto _ : state) {
        // Errors and words start again on each pass, so the error rate describes the last pass,
        // while the wall time adds up over all of them.
        errors = 0;
        words = 0;
        const auto started = std::chrono::steady_clock::now();
        for (const SpokenClip& clip : clips) {
            const auto segments = engine.transcribe(clip.samples, vlx::TranscribeOptions{QStringLiteral("en")});
            QStringList heard;
            // A failed transcription leaves the heard list empty, so each word of that sentence
            // counts as a deletion.
            if (segments) {
                for (const vlx::GeneratedSegment& segment : *segments)
                    heard << segment.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            }
            errors += wordErrors(clip.words, heard);
            words += static_cast<int>(clip.words.size());
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }
    state.counters["audio_s"] = audioSeconds;
    // The wall time covers every pass but the audio time only one, hence the factor: 9 s of work
    // over 3 passes of 30 s of audio gives 0.1.
    state.counters["rtf"] = wallSeconds / (audioSeconds * static_cast<double>(state.iterations()));
    // Insertions count too, so this can exceed 1.
    state.counters["wer"] = words > 0 ? static_cast<double>(errors) / words : 0.0;
}
BENCHMARK(BM_TranscribeSpokenSentences)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
