/*
 * Turns nvidia-smi's text into load figures and judges from them, with a job's speed, size and
 * location, what holds a transcode back. The verdict takes the measured encoder load when a GPU
 * profile has one, and otherwise infers the limit from the speed and the kind of storage. The read
 * rate is worked out once and serves both the tooltip and the short text. Everything here computes
 * from its arguments alone, without stored state.
 */
#include "app/media/transcode/load/encoder_load_verdict.h"

#include <QStringList>

#include <cmath>

namespace vlx {

namespace {

constexpr int kEncoderLimitPercent = 80;
constexpr int kEncoderBusyPercent = 60;
constexpr double kFasterThanEncodingSpeed = 8.0;

std::optional<int> loadPiece(const QString& piece) {
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Average bytes of source per second of playback, times the speed. A 3,600,000,000 byte file
// lasting 3600 s holds 1,000,000 bytes per second, so at speed 5 it is read at 5,000,000 bytes per
// second. A missing, zero or negative speed or duration gives none, which also avoids dividing by
// zero.
std::optional<double> readRateOf(const EncoderLoadFacts& facts) {
    if (!facts.speed || *facts.speed <= 0.0 || !facts.durationSeconds || *facts.durationSeconds <= 0.0) {
        return std::nullopt;
    }
    return static_cast<double>(facts.inputSizeBytes) / *facts.durationSeconds * *facts.speed;
}

QString loadExplanation(const EncoderLoadFacts& facts, bool usesGpu, std::optional<double> rate) {
    QStringList sentences;
    if (facts.encoderLoadPercent) {
        sentences << QStringLiteral("Hardware encoder %1 %, decoder %2 %.")
                         .arg(*facts.encoderLoadPercent)
                         .arg(facts.decoderLoadPercent.value_or(0));
    } else if (usesGpu) {
        sentences << QStringLiteral("The encoder load could not be measured on this graphics card.");
    }
    if (rate) {
        sentences << QStringLiteral("Reading the file at %1.").arg(formatReadRate(*rate));
    }
    sentences << (facts.inputOnNetworkShare ? QStringLiteral("The file is on a network share.")
                                            : QStringLiteral("The file is on a local disk."));
    sentences << QStringLiteral(
        "Reading, decoding, encoding and writing run as one chain, and the slowest step sets the speed. A hardware "
        "encoder is a separate part of the graphics card, so its load does not show in the general GPU figure.");
    return sentences.join(QLatin1Char(' '));
}

// Three bands: 85 % names the encoder as the limit, 65 % only calls it busy, and 40 % means it
// waits for input, so the storage decides which reading step is named.
EncoderLoadLimit measuredEncoderLimit(int encoder, bool onNetworkShare) {
    if (encoder >= kEncoderLimitPercent) {
        return EncoderLoadLimit::hardwareEncoder;
    }
    if (encoder >= kEncoderBusyPercent) {
        return EncoderLoadLimit::encoderBusy;
    }
    return onNetworkShare ? EncoderLoadLimit::networkRead : EncoderLoadLimit::readingOrDecoding;
}

// Judges by speed when no encoder figure applies. From 8.0 up, reading is named whatever the
// encoder. Below that the encoder is named, except on a network share under real time: 0.7 there
// gives the "probably" verdict, while 0.7 on a local disk, or a share with no speed known yet,
// still names the encoder.
EncoderLoadLimit unmeasuredLimit(const EncoderLoadFacts& facts, bool usesGpu) {
    if (facts.speed && *facts.speed >= kFasterThanEncodingSpeed) {
        return facts.inputOnNetworkShare ? EncoderLoadLimit::networkRead : EncoderLoadLimit::diskRead;
    }
    if (!facts.inputOnNetworkShare || !facts.speed || *facts.speed >= 1.0) {
        return usesGpu ? EncoderLoadLimit::hardwareEncoder : EncoderLoadLimit::cpuEncoding;
    }
    return EncoderLoadLimit::probablyNetworkRead;
}

}  // namespace

std::optional<EncoderLoad> parseEncoderLoad(const QString& output) {
    std::optional<EncoderLoad> busiest;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList pieces = line.split(QLatin1Char(','));
        if (pieces.size() < 2) {
            continue;
        }
        const std::optional<int> encoder = loadPiece(pieces[0]);
        const std::optional<int> decoder = loadPiece(pieces[1]);
        if (!encoder || !decoder) {
            continue;
        }
        // The strict comparison keeps the earlier card on a tie. Lines "35, 10" and "72, 5" give
        // encoder 72 and decoder 5, both from the same card.
        if (!busiest || *encoder > busiest->encoderPercent) {
            busiest = EncoderLoad{*encoder, *decoder};
        }
    }
    return busiest;
}

QString EncoderLoadVerdict::shortText() const {
    const QString rate =
        readBytesPerSecond ? QStringLiteral(" (%1)").arg(formatReadRate(*readBytesPerSecond)) : QString();
    switch (limit) {
        case EncoderLoadLimit::hardwareEncoder:
            // The figure is missing when this limit was inferred from the speed instead of
            // measured.
            return encoderPercent ? QStringLiteral("Limited by the hardware encoder (%1 %)").arg(*encoderPercent)
                                  : QStringLiteral("Limited by the hardware encoder");
        case EncoderLoadLimit::encoderBusy:
            return QStringLiteral("Encoder at %1 %").arg(encoderPercent.value_or(0));
        case EncoderLoadLimit::readingOrDecoding:
            return QStringLiteral("Limited by reading or decoding the file (encoder at %1 %)")
                .arg(encoderPercent.value_or(0));
        case EncoderLoadLimit::diskRead:
            return QStringLiteral("Limited by reading the file from the disk") + rate;
        case EncoderLoadLimit::networkRead:
            return QStringLiteral("Limited by reading the file from the network") + rate;
        case EncoderLoadLimit::probablyNetworkRead:
            return QStringLiteral("Probably limited by reading the file from the network") + rate;
        case EncoderLoadLimit::cpuEncoding:
            return QStringLiteral("Limited by CPU encoding");
    }
    return {};
}

std::optional<EncoderLoadVerdict> encoderLoadVerdict(const EncoderLoadFacts& facts) {
    if (!facts.profileUsesGpu) {
        return std::nullopt;
    }
    const bool usesGpu = *facts.profileUsesGpu;
    EncoderLoadVerdict verdict;
    verdict.readBytesPerSecond = readRateOf(facts);
    verdict.explanation = loadExplanation(facts, usesGpu, verdict.readBytesPerSecond);
    // A software profile ignores a measured load, because that load comes from other work on the
    // card. The figure still appears in the explanation, but not in encoderPercent.
    if (usesGpu && facts.encoderLoadPercent) {
        verdict.limit = measuredEncoderLimit(*facts.encoderLoadPercent, facts.inputOnNetworkShare);
        verdict.encoderPercent = facts.encoderLoadPercent;
    } else {
        verdict.limit = unmeasuredLimit(facts, usesGpu);
    }
    return verdict;
}

QString formatReadRate(double bytesPerSecond) {
    // The divisor is 1024 × 1024: 12,582,912 bytes per second gives "12 MB/s", and 5,000,000 gives
    // "4.8 MB/s".
    const double megabytes = bytesPerSecond / 1048576.0;
    const QString figure =
        megabytes >= 10.0 ? QString::number(std::llround(megabytes)) : QString::number(megabytes, 'f', 1);
    return figure + QStringLiteral(" MB/s");
}

}  // namespace vlx
