/*
 * Parses a RIFF file front to back and hands out its samples in blocks. open leads to readHeader,
 * which walks the chunks until it reaches the sample data and leaves the file positioned on the
 * first sample; read carries on from there. The two share the open file and the count of bytes
 * left, so read may be called only after open has succeeded.
 */
#include "native/speech/wav_reader.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vlx::speech {
namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kExtensibleFormat = 0xFFFE;
constexpr std::uint32_t kSampleRate = 16000;
constexpr std::uint32_t kUnknownDataSize = 0xFFFFFFFF;

std::uint16_t le16(const unsigned char* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint32_t le32(const unsigned char* bytes) {
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Reads the bytes away instead of seeking, which also works on a pipe and notices a file that ends
// too early. The count is 64 bits wide because a chunk size of 0xFFFFFFFF plus its padding byte
// would wrap to 0 in 32.
bool skip(std::FILE* file, std::uint64_t bytes) {
    std::array<char, 4096> sink{};
    while (bytes > 0) {
        const std::size_t step = bytes < sink.size() ? static_cast<std::size_t>(bytes) : sink.size();
        if (std::fread(sink.data(), 1, step, file) != step) return false;
        bytes -= step;
    }
    return true;
}

}  // namespace

PcmWavReader::~PcmWavReader() {
    // Also closes a file whose header was refused, since readHeader returns with it still open.
    if (file_ != nullptr) std::fclose(file_);
}

std::optional<std::string> PcmWavReader::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) return "cannot open \"" + path + "\": " + std::strerror(errno);
    return readHeader(path);
}

std::optional<std::string> PcmWavReader::readHeader(const std::string& path) {
    const std::string notWav = "\"" + path + "\" is not a WAV file";
    std::array<unsigned char, 12> riff{};
    if (std::fread(riff.data(), 1, riff.size(), file_) != riff.size() || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0) {
        return notWav;
    }
    bool haveFormat = false;
    // The loop ends only by returning: at the data chunk, at a refused format or when the file
    // runs out. Chunks of other kinds are passed over.
    while (true) {
        std::array<unsigned char, 8> chunk{};
        if (std::fread(chunk.data(), 1, chunk.size(), file_) != chunk.size()) {
            return notWav + " (it holds no sample data)";
        }
        const std::uint32_t size = le32(chunk.data() + 4);
        if (std::memcmp(chunk.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 40> format{};
            // At most 40 bytes are kept and the rest skipped, with a padding byte after an odd
            // size: for size 41, 40 are read and 2 skipped.
            const std::size_t wanted = size < format.size() ? size : format.size();
            if (wanted < 16 || std::fread(format.data(), 1, wanted, file_) != wanted ||
                !skip(file_, size - wanted + (size & 1U))) {
                return notWav + " (its format is unreadable)";
            }
            std::uint16_t tag = le16(format.data());
            // An extensible header keeps the real format tag in the first two bytes of its
            // sub-format field, at offset 24, so at least 26 bytes are needed.
            if (tag == kExtensibleFormat && wanted >= 26) tag = le16(format.data() + 24);
            const std::uint16_t channels = le16(format.data() + 2);
            const std::uint32_t rate = le32(format.data() + 4);
            const std::uint16_t bits = le16(format.data() + 14);
            if (tag != kPcmFormat || channels != 1 || rate != kSampleRate || bits != 16) {
                return "\"" + path + "\" must hold 16 kHz mono 16-bit PCM; it holds " + std::to_string(rate) + " Hz, " +
                       std::to_string(channels) + " channel(s), " + std::to_string(bits) + "-bit" +
                       (tag == kPcmFormat ? "" : ", not PCM");
            }
            haveFormat = true;
        } else if (std::memcmp(chunk.data(), "data", 4) == 0) {
            if (!haveFormat) return notWav + " (its samples come before their format)";
            // With either of these sizes bytesLeft_ stays empty and read goes on until the file
            // ends.
            if (size != kUnknownDataSize && size != 0) bytesLeft_ = size;
            return std::nullopt;
        } else if (!skip(file_, static_cast<std::uint64_t>(size) + (size & 1U))) {
            return notWav + " (it ends inside a chunk)";
        }
    }
}

std::size_t PcmWavReader::read(std::int16_t* samples, std::size_t count) {
    // Halving drops an odd last byte. With 10001 bytes left, successive calls asking for 4096
    // samples give 4096, then 904, then 0.
    if (bytesLeft_) count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *bytesLeft_ / 2));
    std::array<unsigned char, 8192> bytes{};
    count = std::min(count, bytes.size() / 2);
    const std::size_t done = std::fread(bytes.data(), 2, count, file_);
    for (std::size_t i = 0; i < done; ++i) samples[i] = static_cast<std::int16_t>(le16(bytes.data() + 2 * i));
    // Subtracts what was really read, so a file cut short cannot take the count below zero.
    if (bytesLeft_) *bytesLeft_ -= done * 2;
    return done;
}

}  // namespace vlx::speech
