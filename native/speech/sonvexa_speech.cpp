// The speech library on PocketSphinx. The decoder's frames are 10 ms at its
// 16 kHz sample rate, which makes them the interface's time units directly.
#include "native/speech/sonvexa_speech.h"

#include "native/speech/sphinx_model.h"

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace vlx::speech {

struct Word {
    std::string text;
    int64_t start = 0;
    int64_t end = 0;  // the frame after the word's last
    float probability = 1.0f;
};

struct Segment {
    std::vector<Word> words;
    std::string text;
};

}  // namespace vlx::speech

using vlx::speech::Segment;
using vlx::speech::Word;

namespace {

constexpr int32_t kApiVersion = 4;
constexpr int32_t kBadArguments = -1;
constexpr int32_t kDecoderFailed = -3;
constexpr int32_t kAborted = -4;
constexpr int32_t kUnsupportedLanguage = -2;
constexpr int kSamplesPerBlock = 1600;  // 0.1 s
constexpr int kSamplesPerFrame = 160;
constexpr int64_t kPauseFrames = 50;       // a pause of 0.5 s ends a segment
constexpr int64_t kLongestSegment = 1000;  // as does 10 s of speech

// The language text of the calling thread, at most 7 bytes and a zero.
thread_local char threadLanguage[8] = {};

// The dictionary marks alternative pronunciations as "word(2)"; fillers and
// sentence marks are no words at all.
bool spokenWord(std::string& word) {
    if (word.empty() || word == "<s>" || word == "</s>" || word == "<sil>") return false;
    if (word.front() == '[' || (word.size() >= 2 && word.compare(0, 2, "++") == 0)) return false;
    const auto open = word.find('(');
    if (open != std::string::npos && open > 0 && word.back() == ')') word.erase(open);
    return !word.empty();
}

bool englishLanguage(const char* language) {
    if (language == nullptr) return true;
    const std::string text(language);
    return text.empty() || text == "auto" || text == "en" || text == "eng" || text.rfind("en-", 0) == 0 ||
           text.rfind("en_", 0) == 0;
}

}  // namespace

struct vlx_speech_params {
    int32_t strategy = 0;
    int32_t threads = 4;
    int32_t translate = 0;
    int32_t maxTokens = 0;
    float temperature = 0.0f;
    const char* language = "en";
    int32_t printSpecial = 0;
    int32_t printProgress = 1;
    int32_t printRealtime = 0;
    int32_t printTimestamps = 1;
    const int32_t* abortFlag = nullptr;
};

struct vlx_speech_context {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    std::vector<Segment> segments;
};

namespace {

// Closes the segment being built and starts the next.
void closeSegment(std::vector<Segment>& segments, Segment& open) {
    if (open.words.empty()) return;
    for (const Word& word : open.words) {
        if (!open.text.empty()) open.text += ' ';
        open.text += word.text;
    }
    segments.push_back(std::move(open));
    open = Segment{};
}

// The words the decoder heard in the utterance just ended, placed at
// `offset` frames, joined into segments.
void collectUtterance(vlx_speech_context& context, int64_t offset, int32_t maxTokens) {
    logmath_t* logmath = ps_get_logmath(context.decoder);
    Segment open;
    for (ps_seg_t* item = ps_seg_iter(context.decoder); item != nullptr; item = ps_seg_next(item)) {
        const char* raw = ps_seg_word(item);
        std::string text = raw != nullptr ? raw : "";
        if (!spokenWord(text)) continue;
        int first = 0;
        int last = 0;
        ps_seg_frames(item, &first, &last);
        int32_t acoustic = 0;
        int32_t language = 0;
        int32_t backoff = 0;
        const int32_t posterior = ps_seg_prob(item, &acoustic, &language, &backoff);
        Word word{text, offset + first, offset + last + 1,
                  std::clamp(static_cast<float>(logmath_exp(logmath, posterior)), 0.0f, 1.0f)};
        if (!open.words.empty()) {
            const bool paused = word.start - open.words.back().end >= kPauseFrames;
            const bool full = maxTokens > 0 && static_cast<int32_t>(open.words.size()) >= maxTokens;
            const bool tooLong = word.end - open.words.front().start > kLongestSegment;
            if (paused || full || tooLong) closeSegment(context.segments, open);
        }
        open.words.push_back(std::move(word));
    }
    closeSegment(context.segments, open);
}

const Segment* segmentAt(vlx_speech_context* context, int32_t i) {
    if (context == nullptr || i < 0 || static_cast<std::size_t>(i) >= context->segments.size()) return nullptr;
    return &context->segments[static_cast<std::size_t>(i)];
}

void releaseDecoder(vlx_speech_context* context) {
    if (context->decoder != nullptr) ps_free(context->decoder);
    if (context->config != nullptr) cmd_ln_free_r(context->config);
}

// Decodes the samples into the context's segments, utterance by utterance as
// the decoder's voice detection cuts them.
int32_t decode(vlx_speech_context& context, const float* samples, int32_t count, int32_t maxTokens,
               const int32_t* abortFlag) {
    std::vector<int16> block(kSamplesPerBlock);
    int64_t utteranceStart = 0;
    bool inUtterance = false;
    bool heardSpeech = false;
    for (int32_t done = 0; done < count;) {
        if (abortFlag != nullptr && __atomic_load_n(abortFlag, __ATOMIC_RELAXED) != 0) {
            if (inUtterance) ps_end_utt(context.decoder);
            return kAborted;
        }
        const int32_t size = std::min<int32_t>(kSamplesPerBlock, count - done);
        for (int32_t k = 0; k < size; ++k) {
            const float value = std::clamp(samples[done + k], -1.0f, 1.0f);
            block[static_cast<std::size_t>(k)] = static_cast<int16>(std::lrint(value * 32767.0f));
        }
        if (!inUtterance) {
            if (ps_start_utt(context.decoder) < 0) return kDecoderFailed;
            inUtterance = true;
            heardSpeech = false;
            utteranceStart = done / kSamplesPerFrame;
        }
        if (ps_process_raw(context.decoder, block.data(), static_cast<size_t>(size), FALSE, FALSE) < 0) {
            return kDecoderFailed;
        }
        done += size;
        const bool speaking = ps_get_in_speech(context.decoder) != 0;
        if (speaking) heardSpeech = true;
        if (heardSpeech && !speaking) {
            if (ps_end_utt(context.decoder) < 0) return kDecoderFailed;
            inUtterance = false;
            collectUtterance(context, utteranceStart, maxTokens);
        }
    }
    if (inUtterance) {
        if (ps_end_utt(context.decoder) < 0) return kDecoderFailed;
        collectUtterance(context, utteranceStart, maxTokens);
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t vlx_whisper_shim_api_version(void) {
    return kApiVersion;
}

const char* vlx_whisper_backend_name(void) {
    return "cpu";
}

vlx_speech_context* vlx_whisper_init_default(const char* model_path) {
    if (model_path == nullptr) return nullptr;
    // The model is named by one of its files (or its acoustic folder): the
    // folder holding it is the acoustic model.
    std::error_code error;
    std::filesystem::path given(model_path);
    const std::string folder =
        std::filesystem::is_directory(given, error) ? given.string() : given.parent_path().string();
    vlx::speech::SphinxModel model;
    if (vlx::speech::findSphinxModel(folder, model)) return nullptr;
    // The decoder reports every step on its own log; a library keeps quiet.
    err_set_logfp(nullptr);
    auto* context = new (std::nothrow) vlx_speech_context;
    if (context == nullptr) return nullptr;
    // Silence stays in the feature stream so that frames count time from the
    // first sample. One forward pass with a capped number of active models
    // (the second pass costs a third more time for no better words on this
    // model); the best-path pass stays for the words' posteriors.
    context->config =
        cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", model.acoustic.c_str(), "-lm", model.language.c_str(), "-dict",
                    model.dictionary.c_str(), "-logfn", "/dev/null", "-bestpath", "yes", "-remove_silence", "no",
                    "-fwdflat", "no", "-maxhmmpf", "3000", "-maxwpf", "5", static_cast<const char*>(nullptr));
    if (context->config != nullptr) context->decoder = ps_init(context->config);
    if (context->decoder == nullptr) {
        releaseDecoder(context);
        delete context;
        return nullptr;
    }
    return context;
}

vlx_speech_context* vlx_whisper_init_with_gpu(const char* model_path, int32_t use_gpu) {
    // A processor build: there is no device to switch on.
    static_cast<void>(use_gpu);
    return vlx_whisper_init_default(model_path);
}

void vlx_whisper_free(vlx_speech_context* context) {
    if (context == nullptr) return;
    releaseDecoder(context);
    delete context;
}

vlx_speech_params* vlx_whisper_create_default_full_params(int32_t strategy) {
    void* memory = std::malloc(sizeof(vlx_speech_params));
    if (memory == nullptr) return nullptr;
    auto* params = new (memory) vlx_speech_params;
    params->strategy = strategy == 1 ? 1 : 0;
    return params;
}

void vlx_whisper_destroy_full_params(vlx_speech_params* params) {
    std::free(params);
}

void vlx_whisper_set_threads(vlx_speech_params* params, int32_t n) {
    if (params != nullptr && n > 0) params->threads = n;
}

void vlx_whisper_set_translate(vlx_speech_params* params, int32_t flag) {
    if (params != nullptr) params->translate = flag != 0 ? 1 : 0;
}

void vlx_whisper_set_temperature(vlx_speech_params* params, float t) {
    if (params != nullptr) params->temperature = t;
}

void vlx_whisper_set_max_tokens(vlx_speech_params* params, int32_t n) {
    if (params != nullptr && n > 0) params->maxTokens = n;
}

void vlx_whisper_set_language(vlx_speech_params* params, const char* language) {
    if (params == nullptr || language == nullptr) return;
    const std::size_t length = std::min<std::size_t>(std::strlen(language), sizeof(threadLanguage) - 1);
    std::memcpy(threadLanguage, language, length);
    threadLanguage[length] = '\0';
    params->language = threadLanguage;
}

void vlx_whisper_silence_progress(vlx_speech_params* params) {
    if (params == nullptr) return;
    params->printSpecial = 0;
    params->printProgress = 0;
    params->printRealtime = 0;
    params->printTimestamps = 0;
}

void vlx_whisper_set_abort_flag(vlx_speech_params* params, const int32_t* flag) {
    if (params != nullptr) params->abortFlag = flag;
}

int32_t vlx_whisper_full(vlx_speech_context* context, vlx_speech_params* params, const float* samples,
                         int32_t n_samples) {
    if (context == nullptr || params == nullptr || samples == nullptr || n_samples <= 0) return kBadArguments;
    // The model understands English only; another language would be misheard.
    if (!englishLanguage(params->language)) return kUnsupportedLanguage;
    context->segments.clear();
    const int32_t result = decode(*context, samples, n_samples, params->maxTokens, params->abortFlag);
    if (result != 0) context->segments.clear();
    return result;
}

int32_t vlx_whisper_n_segments(vlx_speech_context* context) {
    return context != nullptr ? static_cast<int32_t>(context->segments.size()) : 0;
}

int64_t vlx_whisper_segment_t0(vlx_speech_context* context, int32_t i) {
    const Segment* segment = segmentAt(context, i);
    return segment != nullptr ? segment->words.front().start : 0;
}

int64_t vlx_whisper_segment_t1(vlx_speech_context* context, int32_t i) {
    const Segment* segment = segmentAt(context, i);
    return segment != nullptr ? segment->words.back().end : 0;
}

const char* vlx_whisper_segment_text(vlx_speech_context* context, int32_t i) {
    const Segment* segment = segmentAt(context, i);
    return segment != nullptr ? segment->text.c_str() : "";
}

int32_t vlx_whisper_n_tokens(vlx_speech_context* context, int32_t i) {
    const Segment* segment = segmentAt(context, i);
    return segment != nullptr ? static_cast<int32_t>(segment->words.size()) : 0;
}

float vlx_whisper_token_p(vlx_speech_context* context, int32_t i, int32_t j) {
    const Segment* segment = segmentAt(context, i);
    if (segment == nullptr || j < 0 || static_cast<std::size_t>(j) >= segment->words.size()) return 0.0f;
    return segment->words[static_cast<std::size_t>(j)].probability;
}

}  // extern "C"
