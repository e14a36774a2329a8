#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct NllbContext;

namespace vlx::translation {

// What one translation asks of the sequence-to-sequence engine.
struct TranslationOptions {
    int beamSize = 1;
    float repetitionPenalty = 1.0f;
    int noRepeatNgramSize = 0;
    int maxDecodingLength = 512;
    int maxInputLength = 512;
};

// The engine behind the interface: source tokens in, the first hypothesis's
// tokens out (empty when it gave none). Throws std::exception on failure.
class Seq2SeqEngine {
public:
    virtual ~Seq2SeqEngine() = default;
    virtual std::vector<std::string> translate(const std::vector<std::string>& source,
                                               const std::vector<std::string>& targetPrefix,
                                               const TranslationOptions& options) = 0;
};

// Builds the engine for a model folder on a device with a compute type
// ("int8", then "auto"); this build has no engine and always throws.
std::unique_ptr<Seq2SeqEngine> loadSeq2SeqEngine(const std::string& modelDir, const std::string& device,
                                                 int deviceIndex, const std::string& computeType);

// A context over a given engine and SentencePiece model, for callers that
// bring their own engine (the tests); NULL with the error text when the
// SentencePiece model does not load.
NllbContext* contextWithEngine(std::unique_ptr<Seq2SeqEngine> engine, const char* spmPath, const char* device);

}  // namespace vlx::translation
