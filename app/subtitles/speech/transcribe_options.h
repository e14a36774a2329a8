#pragma once

#include <QString>

#include <optional>

namespace vlx {

// How one transcription runs (the generation settings' "transcribe_options").
struct TranscribeOptions {
    std::optional<QString> language;  // none: the engine detects it
    int threads = 0;                  // 0: half the processors, 4 to 16
    double temperature = 0.0;         // 0: the engine's default
    bool translate = false;           // into English
    int maxTokensPerSegment = 0;      // 0: no limit

    friend bool operator==(const TranscribeOptions&, const TranscribeOptions&) = default;
};

}  // namespace vlx
