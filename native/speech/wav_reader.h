#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace vlx::speech {

// Reads the samples of a WAV file that holds 16 kHz mono 16-bit PCM, the form
// the recogniser's models were trained on; any other form is refused rather
// than misheard.
class PcmWavReader {
public:
    PcmWavReader() = default;
    ~PcmWavReader();
    PcmWavReader(const PcmWavReader&) = delete;
    PcmWavReader& operator=(const PcmWavReader&) = delete;

    // Opens the file and reads its header; the reason when it cannot be used.
    std::optional<std::string> open(const std::string& path);

    // Reads up to `count` samples; 0 at the end of the data.
    std::size_t read(std::int16_t* samples, std::size_t count);

private:
    std::optional<std::string> readHeader(const std::string& path);

    std::FILE* file_ = nullptr;
    // Bytes of sample data not yet read; none when the header gives no usable
    // size (a stream written to a pipe), and the data runs to the file's end.
    std::optional<std::uint64_t> bytesLeft_;
};

}  // namespace vlx::speech
