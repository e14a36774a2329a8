#pragma once

#include <QString>

#include <optional>

namespace vlx {

// The hardware encoder and decoder load of the busiest graphics card, in whole percent.
struct EncoderLoad {
    int encoderPercent = 0;
    int decoderPercent = 0;

    friend bool operator==(const EncoderLoad&, const EncoderLoad&) = default;
};

// What nvidia-smi's "utilization.encoder,utilization.decoder" CSV says: the
// line (one per card) with the highest encoder load, the earlier on a tie;
// none when no line holds two whole numbers.
std::optional<EncoderLoad> parseEncoderLoad(const QString& output);

// What most likely sets the speed of a running transcode.
enum class EncoderLoadLimit {
    hardwareEncoder,      // the GPU encoder (with its figure when measured)
    encoderBusy,          // the GPU encoder is busy, but not yet the limit
    readingOrDecoding,    // the GPU encoder idles on a local file
    diskRead,             // faster than reading a local disk allows to go any faster
    networkRead,          // reading from a network share
    probablyNetworkRead,  // slow on a network share without a measured encoder
    cpuEncoding,          // a software encoder
};

// The facts of one running job the verdict is judged on.
struct EncoderLoadFacts {
    std::optional<int> encoderLoadPercent;
    std::optional<int> decoderLoadPercent;
    std::optional<bool> profileUsesGpu;  // none: the job's profile is gone
    std::optional<double> durationSeconds;
    qint64 inputSizeBytes = 0;
    bool inputOnNetworkShare = false;
    std::optional<double> speed;  // multiples of real time
};

struct EncoderLoadVerdict {
    EncoderLoadLimit limit = EncoderLoadLimit::cpuEncoding;
    std::optional<int> encoderPercent;  // shown in the short text where the limit names it
    std::optional<double> readBytesPerSecond;
    QString explanation;  // the longer text for a tooltip

    QString shortText() const;
};

// None when the job's profile is unknown: then no readout is shown.
std::optional<EncoderLoadVerdict> encoderLoadVerdict(const EncoderLoadFacts& facts);

// "12 MB/s" from 10 MiB/s up, else with one decimal: "9.5 MB/s".
QString formatReadRate(double bytesPerSecond);

}  // namespace vlx
