// vlx-speech-cli: transcribes a 16 kHz mono WAV file with PocketSphinx.
//
// Called the way content analysis calls its speech program:
//   vlx-speech-cli -m MODEL_FOLDER -f WAV [--no-timestamps] [--output-txt]
// The transcript goes to standard output and, with --output-txt, to WAV.txt.
// MODEL_FOLDER is a PocketSphinx acoustic model folder (one holding "mdef");
// the dictionary and language model are taken from it or its parent folder,
// as the distribution's package lays them out.
// Exit codes: 0 done (also when nothing was said), 1 the WAV or the recogniser
// failed, 2 wrong arguments or an unusable model.
#include "native/speech/sphinx_model.h"
#include "native/speech/wav_reader.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace fsys = std::filesystem;

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr auto kExampleModel = "/usr/share/pocketsphinx/model/en-us/en-us";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "vlx-speech-cli: %s\n", message.c_str());
    return code;
}

int usage(const std::string& problem) {
    return fail(kUsage, problem + "\nusage: vlx-speech-cli -m MODEL_FOLDER -f WAV [--no-timestamps] [--output-txt]");
}

struct Arguments {
    std::string model;
    std::string wav;
    bool outputText = false;
};

std::optional<std::string> parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "-m" && hasValue) {
            arguments.model = argv[++i];
        } else if (argument == "-f" && hasValue) {
            arguments.wav = argv[++i];
        } else if (argument == "--output-txt") {
            arguments.outputText = true;
        } else if (argument != "--no-timestamps") {
            // Timestamps are never printed, so asking for none changes nothing.
            return "unknown or incomplete argument \"" + argument + "\"";
        }
    }
    if (arguments.model.empty()) return std::string("no model folder given (-m)");
    if (arguments.wav.empty()) return std::string("no WAV file given (-f)");
    return std::nullopt;
}

std::optional<std::string> findModel(const std::string& given, vlx::speech::SphinxModel& model) {
    const fsys::path folder(given);
    std::error_code error;
    if (!fsys::exists(folder, error)) return "the model \"" + given + "\" does not exist";
    if (!fsys::is_directory(folder, error)) {
        if (vlx::speech::isGgmlModelFile(given)) {
            return "\"" + given + "\" is a whisper (ggml) model file; this program takes a PocketSphinx model " +
                   "folder, such as " + kExampleModel;
        }
        return "\"" + given + "\" is not a PocketSphinx model folder (such as " + kExampleModel + ")";
    }
    return vlx::speech::findSphinxModel(given, model);
}

// Decodes the whole file as one utterance; the words heard, or the failure.
std::optional<std::string> transcribe(const vlx::speech::SphinxModel& model, vlx::speech::PcmWavReader& wav, std::string& transcript) {
    // The recogniser reports every step on standard error; only our own
    // messages should reach whoever reads it.
    err_set_logfp(nullptr);
    // One search pass with a capped number of active models: two minutes of
    // speech then take under twenty seconds of processor time rather than
    // most of a minute, well inside the time the analysis allows, and the words that
    // matter here (episode numbers, titles) come through as well.
    cmd_ln_t* config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acoustic.c_str(), "-dict", model.dictionary.c_str(), "-lm",
                    model.language.c_str(), "-samprate", "16000", "-fwdflat", "no", "-bestpath", "no", "-maxhmmpf",
                    "3000", "-maxwpf", "5", static_cast<const char*>(nullptr));
    if (config == nullptr) return std::string("the recogniser refused the model's settings");
    ps_decoder_t* decoder = ps_init(config);
    if (decoder == nullptr) {
        cmd_ln_free_r(config);
        return std::string("the recogniser could not load the model");
    }
    std::optional<std::string> failure;
    std::array<std::int16_t, 4096> samples{};
    if (ps_start_utt(decoder) < 0) failure = "the recogniser could not start";
    while (!failure) {
        const std::size_t count = wav.read(samples.data(), samples.size());
        if (count == 0) break;
        if (ps_process_raw(decoder, samples.data(), count, FALSE, FALSE) < 0) failure = "the recogniser failed";
    }
    if (!failure && ps_end_utt(decoder) < 0) failure = "the recogniser could not finish";
    if (!failure) {
        std::int32_t score = 0;
        const char* words = ps_get_hyp(decoder, &score);
        transcript = words != nullptr ? words : "";
    }
    ps_free(decoder);
    cmd_ln_free_r(config);
    return failure;
}

// Writes WAV.txt; never through a link planted at that name.
std::optional<std::string> writeTranscriptFile(const std::string& wavPath, const std::string& text) {
    const std::string path = wavPath + ".txt";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return "cannot write \"" + path + "\": " + std::strerror(errno);
    const std::string line = text + "\n";
    const bool written = ::write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    const bool closed = ::close(file) == 0;
    if (!written || !closed) return "cannot write \"" + path + "\"";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (const auto problem = parseArguments(argc, argv, arguments)) return usage(*problem);
    vlx::speech::SphinxModel model;
    if (const auto problem = findModel(arguments.model, model)) return fail(kUsage, *problem);
    vlx::speech::PcmWavReader wav;
    if (const auto problem = wav.open(arguments.wav)) return fail(kFailed, *problem);
    std::string transcript;
    if (const auto problem = transcribe(model, wav, transcript)) return fail(kFailed, *problem);
    if (arguments.outputText) {
        if (const auto problem = writeTranscriptFile(arguments.wav, transcript)) return fail(kFailed, *problem);
    }
    std::printf("%s\n", transcript.c_str());
    return kDone;
}
