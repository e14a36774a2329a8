// The speech library as the application sees it: opened at run time by its
// file, its C interface called with bad arguments and with real speech.
#include "native/speech/sonvexa_speech.h"
#include "tests/subtitles/speech_clip.h"

#include <QTemporaryDir>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr auto kDebianModel = "/usr/share/pocketsphinx/model/en-us/en-us/mdef";

class SpeechLibrary : public ::testing::Test {
protected:
    // The library is opened once for all tests of the suite. RTLD_NOW resolves its functions at
    // once, so a missing dependency gives a null handle here and not a failure in some later call.
    // RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded later.
    static void SetUpTestSuite() { handle = dlopen(VLX_SPEECH_LIBRARY, RTLD_NOW | RTLD_LOCAL); }

    template <typename Function>
    Function* bound(const char* name) {
        // On Linux a null handle means the default search through the whole program, so dlsym must
        // not be called with one: it could find a function of the same name somewhere else.
        void* symbol = handle != nullptr ? dlsym(handle, name) : nullptr;
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Function*>(symbol);
    }

    static inline void* handle = nullptr;
};

// Takes the function type from the header and the symbol name from the same word, so the two
// cannot drift apart. decltype does not use the function, so the test needs no linking against the
// library.
#define VLX_BOUND(name) bound<decltype(name)>(#name)

TEST_F(SpeechLibrary, ExportsOnlyItsInterfaceAndNamesItself) {
    // dlerror() gives the reason why the library did not open.
    ASSERT_NE(handle, nullptr) << dlerror();
    EXPECT_EQ(VLX_BOUND(vlx_whisper_shim_api_version)(), 4);
    EXPECT_STREQ(VLX_BOUND(vlx_whisper_backend_name)(), "cpu");
    // dlsym also searches the libraries this one depends on, so none of them may offer this name
    // either.
    EXPECT_EQ(dlsym(handle, "whisper_full"), nullptr);
}

TEST_F(SpeechLibrary, BadArgumentsGiveNeutralResults) {
    ASSERT_NE(handle, nullptr);
    // A null or unusable argument gives null, zero or an empty string, matching the return type,
    // so callers can read a result without checking the context first.
    EXPECT_EQ(VLX_BOUND(vlx_whisper_init_default)(nullptr), nullptr);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_init_with_gpu)(nullptr, 1), nullptr);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_init_default)("/nonexistent/model/mdef"), nullptr);
    VLX_BOUND(vlx_whisper_free)(nullptr);
    VLX_BOUND(vlx_whisper_destroy_full_params)(nullptr);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_n_segments)(nullptr), 0);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_segment_t0)(nullptr, 0), 0);
    EXPECT_STREQ(VLX_BOUND(vlx_whisper_segment_text)(nullptr, 0), "");
    EXPECT_EQ(VLX_BOUND(vlx_whisper_token_p)(nullptr, 0, 0), 0.0f);
    // Unknown strategies such as 7 and -1 must still give usable parameters.
    for (const int strategy : {0, 1, 7, -1}) {
        vlx_speech_params* params = VLX_BOUND(vlx_whisper_create_default_full_params)(strategy);
        ASSERT_NE(params, nullptr) << strategy;
        // No thread, a negative limit and a null language have to be accepted without a crash; the
        // stored values are not read back here.
        VLX_BOUND(vlx_whisper_set_threads)(params, 0);
        VLX_BOUND(vlx_whisper_set_max_tokens)(params, -5);
        VLX_BOUND(vlx_whisper_set_language)(params, nullptr);
        VLX_BOUND(vlx_whisper_silence_progress)(params);
        VLX_BOUND(vlx_whisper_destroy_full_params)(params);
    }
    VLX_BOUND(vlx_whisper_set_threads)(nullptr, 4);
    VLX_BOUND(vlx_whisper_set_language)(nullptr, "en");
}

TEST_F(SpeechLibrary, TranscribesSpeechWithWordTimesAndKeepsResultsOverBadCalls) {
    ASSERT_NE(handle, nullptr);
    QTemporaryDir folder;
    const double lead = 2.0;
    const std::vector<float> samples = vlx::test::spokenSamples(folder.path(), QStringLiteral("hello world"), lead);
    ASSERT_FALSE(samples.empty());
    // The GPU is requested, yet this library, which names its backend "cpu", must still return a
    // context.
    vlx_speech_context* context = VLX_BOUND(vlx_whisper_init_with_gpu)(kDebianModel, 1);
    ASSERT_NE(context, nullptr);
    vlx_speech_params* params = VLX_BOUND(vlx_whisper_create_default_full_params)(0);
    VLX_BOUND(vlx_whisper_set_language)(params, "en");
    const auto count = static_cast<int32_t>(samples.size());
    ASSERT_EQ(VLX_BOUND(vlx_whisper_full)(context, params, samples.data(), count), 0);

    const int32_t segments = VLX_BOUND(vlx_whisper_n_segments)(context);
    ASSERT_GE(segments, 1);
    // Segment times count in units of 10 ms, which is 160 samples at 16 kHz.
    const int64_t frames = count / 160;
    int64_t previousEnd = 0;
    for (int32_t i = 0; i < segments; ++i) {
        const int64_t t0 = VLX_BOUND(vlx_whisper_segment_t0)(context, i);
        const int64_t t1 = VLX_BOUND(vlx_whisper_segment_t1)(context, i);
        // Segments must come in order and may touch but not overlap.
        EXPECT_GE(t0, previousEnd);
        EXPECT_LT(t0, t1);
        EXPECT_LE(t1, frames);
        previousEnd = t1;
        EXPECT_GT(std::strlen(VLX_BOUND(vlx_whisper_segment_text)(context, i)), 0u);
        const int32_t tokens = VLX_BOUND(vlx_whisper_n_tokens)(context, i);
        ASSERT_GE(tokens, 1);
        for (int32_t j = 0; j < tokens; ++j) {
            const float p = VLX_BOUND(vlx_whisper_token_p)(context, i, j);
            EXPECT_GE(p, 0.0f);
            EXPECT_LE(p, 1.0f);
        }
    }
    // The words are placed where they were said, not from the start of the clip.
    const int64_t firstWord = VLX_BOUND(vlx_whisper_segment_t0)(context, 0);
    // The lead of 2.0 seconds is 200 units, so the first word may start between 170 and 260.
    EXPECT_GE(firstWord, static_cast<int64_t>(lead * 100) - 30);
    EXPECT_LE(firstWord, static_cast<int64_t>(lead * 100) + 60);

    // Copied into a string of its own, because the library owns the text behind the pointer and
    // the calls below could change it.
    const std::string firstText = VLX_BOUND(vlx_whisper_segment_text)(context, 0);
    // No samples, a null buffer and null parameters are all refused with -1, and a refused call
    // must leave the earlier segments as they were.
    EXPECT_EQ(VLX_BOUND(vlx_whisper_full)(context, params, samples.data(), 0), -1);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_full)(context, params, nullptr, count), -1);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_full)(context, nullptr, samples.data(), count), -1);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_n_segments)(context), segments);
    EXPECT_EQ(VLX_BOUND(vlx_whisper_segment_text)(context, 0), firstText);
    // Valid indexes run from 0 to one below the count, so -1 and the count itself are the nearest
    // wrong ones.
    EXPECT_STREQ(VLX_BOUND(vlx_whisper_segment_text)(context, -1), "");
    EXPECT_STREQ(VLX_BOUND(vlx_whisper_segment_text)(context, segments), "");
    EXPECT_EQ(VLX_BOUND(vlx_whisper_token_p)(context, 0, -1), 0.0f);

    // An English model hears English only; the language text is cut at 7 bytes.
    VLX_BOUND(vlx_whisper_set_language)(params, "de");
    EXPECT_EQ(VLX_BOUND(vlx_whisper_full)(context, params, samples.data(), count), -2);
    // The cut leaves "en-GB-o", which still counts as English.
    VLX_BOUND(vlx_whisper_set_language)(params, "en-GB-oxendict");
    EXPECT_EQ(VLX_BOUND(vlx_whisper_full)(context, params, samples.data(), count), 0);

    VLX_BOUND(vlx_whisper_destroy_full_params)(params);
    VLX_BOUND(vlx_whisper_free)(context);
}

TEST_F(SpeechLibrary, MaxTokensCapsTheWordsOfASegment) {
    ASSERT_NE(handle, nullptr);
    QTemporaryDir folder;
    const std::vector<float> samples =
        vlx::test::spokenSamples(folder.path(), QStringLiteral("one two three four five six seven eight"), 0.5);
    ASSERT_FALSE(samples.empty());
    vlx_speech_context* context = VLX_BOUND(vlx_whisper_init_default)(kDebianModel);
    ASSERT_NE(context, nullptr);
    // No language is set in this test, so the default has to suit the English model too.
    vlx_speech_params* params = VLX_BOUND(vlx_whisper_create_default_full_params)(1);
    VLX_BOUND(vlx_whisper_set_max_tokens)(params, 2);
    ASSERT_EQ(VLX_BOUND(vlx_whisper_full)(context, params, samples.data(), static_cast<int32_t>(samples.size())), 0);
    const int32_t segments = VLX_BOUND(vlx_whisper_n_segments)(context);
    // Eight words with at most two in a segment would make four segments. Asking for three leaves
    // room for a word the recogniser misses, and still shows that a long segment is split.
    ASSERT_GE(segments, 3);
    for (int32_t i = 0; i < segments; ++i) EXPECT_LE(VLX_BOUND(vlx_whisper_n_tokens)(context, i), 2);
    // The parameters and the context were made by the library, so they go back to its own
    // functions.
    VLX_BOUND(vlx_whisper_destroy_full_params)(params);
    VLX_BOUND(vlx_whisper_free)(context);
}

}  // namespace
