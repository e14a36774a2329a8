// The translation library. Tokenising is SentencePiece's; the
// sequence-to-sequence engine is behind Seq2SeqEngine, and this build has
// none, so a context can only be made over an engine a caller brings.
#include "native/translation/tralvex.h"

#include "native/translation/seq2seq_engine.h"

#include <sentencepiece_processor.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

// Everything one translation needs, built by contextWithEngine and released by vlx_nllb_destroy.
// It is the sole owner of the engine, which must not be null because vlx_nllb_translate_ex calls
// it directly.
struct NllbContext {
    std::unique_ptr<vlx::translation::Seq2SeqEngine> engine;
    sentencepiece::SentencePieceProcessor tokenizer;
    std::string device;
};

namespace {

constexpr std::size_t kErrorBytes = 1024;
// Each thread has its own buffer, so a failure on one thread never overwrites the message another
// is about to read.
thread_local char threadError[kErrorBytes] = {};

void clearError() {
    threadError[0] = '\0';
}

void setError(const std::string& message) {
    // An empty message would look like no error at all, so it is replaced by a fixed text.
    const std::string text = message.empty() ? std::string("(unknown error)") : message;
    // One byte is kept for the terminator: a message of 2000 bytes is cut to 1023.
    const std::size_t length = std::min(text.size(), kErrorBytes - 1);
    std::memcpy(threadError, text.data(), length);
    threadError[length] = '\0';
}

// "cuda" or "cpu"; any other word falls back to the CPU with a line on
// standard error.
std::string deviceWord(const char* device) {
    // NULL selects the CPU without the notice that an unknown word causes.
    const std::string word = device != nullptr ? device : "cpu";
    if (word == "cuda" || word == "cpu") return word;
    std::fprintf(stderr, "vlx_nllb_init: unsupported device '%s', falling back to cpu\n", word.c_str());
    return "cpu";
}

}  // namespace

namespace vlx::translation {

std::unique_ptr<Seq2SeqEngine> loadSeq2SeqEngine(const std::string&, const std::string&, int, const std::string&) {
    // vlx_nllb_init catches this and turns it into NULL with an error text.
    throw std::runtime_error("translation engine not available in this build");
}

NllbContext* contextWithEngine(std::unique_ptr<Seq2SeqEngine> engine, const char* spmPath, const char* device) {
    // Held by a unique_ptr until the tokenizer has loaded, so the early return below frees the
    // context and the engine with it.
    auto context = std::make_unique<NllbContext>();
    context->engine = std::move(engine);
    context->device = deviceWord(device);
    const auto loaded = context->tokenizer.Load(spmPath != nullptr ? spmPath : "");
    if (!loaded.ok()) {
        setError(std::string("vlx_nllb_init: SentencePiece load failed: ") + loaded.ToString());
        return nullptr;
    }
    return context.release();
}

}  // namespace vlx::translation

extern "C" {

int32_t vlx_nllb_shim_api_version(void) {
    return 2;
}

const char* vlx_nllb_backend_name(void) {
    return "cpu";
}

const char* vlx_nllb_last_error(void) {
    // Points into the thread's own buffer: the caller must not free it, and should copy it before
    // the next call on this thread clears or replaces it.
    return threadError;
}

NllbContext* vlx_nllb_init(const char* model_dir, const char* spm_path, const char* device, int32_t device_index) {
    clearError();
    if (model_dir == nullptr || spm_path == nullptr) {
        setError("vlx_nllb_init: model_dir and spm_path must be non-NULL");
        return nullptr;
    }
    // Settled once here, so both attempts get "cuda" or "cpu", and the repeated check in
    // contextWithEngine finds a known word and prints nothing more.
    const std::string word = deviceWord(device);
    std::optional<std::string> firstFailure;
    // The second compute type is tried only when the first attempt throws.
    for (const char* computeType : {"int8", "auto"}) {
        try {
            auto engine = vlx::translation::loadSeq2SeqEngine(model_dir, word, std::max(device_index, 0), computeType);
            // When the SentencePiece model fails to load, this returns NULL with the message
            // already set; "auto" is not tried, as the compute type has no bearing on that file.
            return vlx::translation::contextWithEngine(std::move(engine), spm_path, word.c_str());
        } catch (const std::exception& failure) {
            // The first reason is the one reported, so a failure with "auto" does not hide why
            // "int8" failed.
            if (!firstFailure) firstFailure = failure.what();
        }
    }
    setError(std::string("vlx_nllb_init: ") + firstFailure.value_or("model load failed"));
    return nullptr;
}

char* vlx_nllb_translate(NllbContext* context, const char* src_text, const char* src_lang_flores,
                         const char* tgt_lang_flores, int32_t beam_size) {
    clearError();
    // Both languages are required here, whereas vlx_nllb_translate_ex accepts NULL or empty ones
    // and leaves them out.
    if (src_lang_flores == nullptr || tgt_lang_flores == nullptr) {
        setError("vlx_nllb_translate: src_lang_flores and tgt_lang_flores must be non-NULL");
        return nullptr;
    }
    // Fills in the defaults: no repetition penalty (1.0), no repeated 4-grams and at most 512
    // decoded tokens.
    return vlx_nllb_translate_ex(context, src_text, src_lang_flores, tgt_lang_flores, beam_size, 1.0f, 4, 512);
}

char* vlx_nllb_translate_ex(NllbContext* context, const char* src_text, const char* src_lang_flores,
                            const char* tgt_lang_flores, int32_t beam_size, float repetition_penalty,
                            int32_t no_repeat_ngram_size, int32_t max_decoding_length) {
    clearError();
    if (context == nullptr) {
        setError("vlx_nllb_translate: null handle");
        return nullptr;
    }
    if (src_text == nullptr) {
        setError("vlx_nllb_translate: src_text must be non-NULL");
        return nullptr;
    }
    vlx::translation::TranslationOptions options;
    // Values out of range are replaced, not refused: a beam size of 0 becomes 1, an n-gram size of
    // -1 becomes 0 and a decoding length of 0 becomes 512.
    options.beamSize = std::max(beam_size, 1);
    options.repetitionPenalty = repetition_penalty > 0.0f ? repetition_penalty : 1.0f;  // NaN is not > 0
    options.noRepeatNgramSize = std::max(no_repeat_ngram_size, 0);
    options.maxDecodingLength = max_decoding_length > 0 ? max_decoding_length : 512;
    // Callers use a C interface, so exceptions from the engine, the tokenizer or an allocation
    // have to end here as NULL with a message.
    try {
        std::vector<std::string> pieces;
        const auto encoded = context->tokenizer.Encode(src_text, &pieces);
        if (!encoded.ok()) {
            setError(std::string("vlx_nllb_translate: SentencePiece encode failed: ") + encoded.ToString());
            return nullptr;
        }
        std::vector<std::string> source;
        // The engine gets the source language, the text's pieces and the end marker as separate
        // tokens. The language is added after encoding, so the tokenizer cannot split a code such
        // as "eng_Latn" into pieces.
        if (src_lang_flores != nullptr && *src_lang_flores != '\0') source.emplace_back(src_lang_flores);
        source.insert(source.end(), pieces.begin(), pieces.end());
        source.emplace_back("</s>");
        const bool hasTarget = tgt_lang_flores != nullptr && *tgt_lang_flores != '\0';
        std::vector<std::string> prefix;
        if (hasTarget) prefix.emplace_back(tgt_lang_flores);
        std::vector<std::string> tokens = context->engine->translate(source, prefix, options);
        if (tokens.empty()) {
            setError("vlx_nllb_translate: empty result from CTranslate2");
            return nullptr;
        }
        // The hypothesis may begin with the target language given as prefix; it is removed so that
        // it does not show up in the decoded text. Testing hasTarget first also keeps a NULL
        // language out of the comparison.
        if (hasTarget && tokens.front() == tgt_lang_flores) tokens.erase(tokens.begin());
        std::string text;
        const auto decoded = context->tokenizer.Decode(tokens, &text);
        if (!decoded.ok()) {
            setError(std::string("vlx_nllb_translate: SentencePiece decode failed: ") + decoded.ToString());
            return nullptr;
        }
        // Allocated with malloc to match the free in vlx_nllb_free_string. The extra byte holds
        // the terminator, which the copy below brings along: "Hi" takes 3 bytes.
        auto* result = static_cast<char*>(std::malloc(text.size() + 1));
        if (result == nullptr) {
            setError("vlx_nllb_translate: out-of-memory allocating result string");
            return nullptr;
        }
        std::memcpy(result, text.c_str(), text.size() + 1);
        return result;
    } catch (const std::exception& failure) {
        setError(std::string("vlx_nllb_translate: ") + failure.what());
        return nullptr;
    }
}

void vlx_nllb_free_string(char* text) {
    // NULL is accepted and does nothing.
    std::free(text);
}

void vlx_nllb_destroy(NllbContext* context) {
    // Destroys the engine and tokenizer too, so no translation may still be running on this
    // context. NULL is accepted.
    delete context;
}

}  // extern "C"
