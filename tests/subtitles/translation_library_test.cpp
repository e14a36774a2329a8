// The translation library's interface over a SentencePiece model trained at
// test time and a fake sequence-to-sequence engine.
#include "native/translation/seq2seq_engine.h"
#include "native/translation/tralvex.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sentencepiece_trainer.h>

#include <cmath>
#include <string>

namespace {

// Answers with the target prefix and the source's pieces between the source
// language token and "</s>", and remembers what it was asked.
class EchoEngine final : public vlx::translation::Seq2SeqEngine {
public:
    // Both pointers are borrowed. The engine is handed over to the context, so the test keeps the
    // two objects itself and reads them after each call; they must outlive the context.
    explicit EchoEngine(std::vector<std::string>* seen, vlx::translation::TranslationOptions* options)
        : seen_(seen), options_(options) {}
    std::vector<std::string> translate(const std::vector<std::string>& source, const std::vector<std::string>& prefix,
                                       const vlx::translation::TranslationOptions& options) override {
        *seen_ = source;
        *options_ = options;
        // The target prefix comes first in the answer, as it would from a real decoder. The test
        // below still expects plain "the cat sat", so the library has to drop that prefix before
        // it joins the pieces.
        std::vector<std::string> out = prefix;
        for (const std::string& token : source) {
            // rfind with position 0 matches only at the start of the token, so it works as a
            // starts-with test. "eng_Latn" and "</s>" are left out, while the text pieces pass.
            if (token != "</s>" && token.rfind("eng_", 0) != 0) out.push_back(token);
        }
        return out;
    }

private:
    std::vector<std::string>* seen_;
    vlx::translation::TranslationOptions* options_;
};

class TranslationLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        const QString corpus = folder.filePath(QStringLiteral("corpus.txt"));
        QFile file(corpus);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The sentences translated below use only words from this line, so the trained model can
        // encode and decode them without unknown pieces.
        for (int i = 0; i < 40; ++i) file.write("hello world the cat sat on the mat and the dog ran home\n");
        // Closing flushes the buffered text. The trainer opens the path by itself and would
        // otherwise read a short corpus.
        file.close();
        const std::string prefix = folder.filePath(QStringLiteral("tiny")).toStdString();
        // With hard_vocab_limit=false the vocabulary size is a soft limit, so a corpus too small
        // to give 30 pieces does not fail the training.
        const auto trained = sentencepiece::SentencePieceTrainer::Train(
            "--input=" + corpus.toStdString() + " --model_prefix=" + prefix +
            " --vocab_size=30 --hard_vocab_limit=false --character_coverage=1.0 --minloglevel=2");
        ASSERT_TRUE(trained.ok()) << trained.ToString();
        model = prefix + ".model";
    }

    QTemporaryDir folder;
    std::string model;
};

TEST_F(TranslationLibrary, InitReportsTheMissingEngineAndBadArguments) {
    EXPECT_EQ(vlx_nllb_shim_api_version(), 2);
    EXPECT_STREQ(vlx_nllb_backend_name(), "cpu");
    EXPECT_EQ(vlx_nllb_init(nullptr, model.c_str(), nullptr, 0), nullptr);
    EXPECT_STREQ(vlx_nllb_last_error(), "vlx_nllb_init: model_dir and spm_path must be non-NULL");
    testing::internal::CaptureStderr();
    // Both paths are given, so the call gets past the argument check. The unknown device costs
    // only a line on stderr, and the error kept is the missing engine.
    EXPECT_EQ(vlx_nllb_init("/models/nllb", model.c_str(), "gpu", -3), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vlx_nllb_init: unsupported device 'gpu', falling back to cpu\n");
    EXPECT_STREQ(vlx_nllb_last_error(), "vlx_nllb_init: translation engine not available in this build");
}

TEST_F(TranslationLibrary, TranslatesThroughTheEngineWithNormalisedOptions) {
    std::vector<std::string> seen;
    vlx::translation::TranslationOptions options;
    NllbContext* context =
        vlx::translation::contextWithEngine(std::make_unique<EchoEngine>(&seen, &options), model.c_str(), nullptr);
    ASSERT_NE(context, nullptr) << vlx_nllb_last_error();

    // The last four arguments are out of range on purpose and come back normalised: beam 0 becomes
    // 1, penalty -1 becomes 1, n-gram size -2 becomes 0 and length 0 becomes 512.
    char* text = vlx_nllb_translate_ex(context, "the cat sat", "eng_Latn", "fra_Latn", 0, -1.0f, -2, 0);
    ASSERT_NE(text, nullptr) << vlx_nllb_last_error();
    EXPECT_STREQ(text, "the cat sat");
    EXPECT_STREQ(vlx_nllb_last_error(), "");
    EXPECT_EQ(seen.front(), "eng_Latn");
    EXPECT_EQ(seen.back(), "</s>");
    EXPECT_EQ(options.beamSize, 1);
    EXPECT_EQ(options.repetitionPenalty, 1.0f);
    EXPECT_EQ(options.noRepeatNgramSize, 0);
    EXPECT_EQ(options.maxDecodingLength, 512);
    vlx_nllb_free_string(text);

    // NaN compares false with everything, so a plain range check could let it through; the penalty
    // must still arrive as 1. Empty languages are accepted here, while a null one is refused
    // below.
    text = vlx_nllb_translate_ex(context, "hello world", "", "", 4, std::nanf(""), 3, 100);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hello world");
    // The three bytes are the mark SentencePiece puts at the start of a word, so the first token
    // is already text and not a language.
    EXPECT_EQ(seen.front().rfind("\xE2\x96\x81", 0), 0u) << "an empty source language adds no token: " << seen.front();
    EXPECT_EQ(options.repetitionPenalty, 1.0f);
    vlx_nllb_free_string(text);

    EXPECT_EQ(vlx_nllb_translate(context, "hello", nullptr, "fra_Latn", 1), nullptr);
    EXPECT_STREQ(vlx_nllb_last_error(), "vlx_nllb_translate: src_lang_flores and tgt_lang_flores must be non-NULL");
    EXPECT_EQ(vlx_nllb_translate_ex(nullptr, "x", "a", "b", 1, 1.0f, 0, 0), nullptr);
    // The _ex call reports its errors under the name of the plain call.
    EXPECT_STREQ(vlx_nllb_last_error(), "vlx_nllb_translate: null handle");
    vlx_nllb_destroy(context);
    vlx_nllb_destroy(nullptr);
}

TEST_F(TranslationLibrary, AMissingSentencePieceModelFailsTheContext) {
    std::vector<std::string> seen;
    vlx::translation::TranslationOptions options;
    EXPECT_EQ(vlx::translation::contextWithEngine(std::make_unique<EchoEngine>(&seen, &options), "/nonexistent.model",
                                                  nullptr),
              nullptr);
    // Only the start of the message is compared; the reason that follows it is left open.
    EXPECT_EQ(std::string(vlx_nllb_last_error()).rfind("vlx_nllb_init: SentencePiece load failed: ", 0), 0u);
}

}  // namespace
