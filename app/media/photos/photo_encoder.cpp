/*
 * Runs the external converter for one picture, reads the result into memory with its details
 * added, and searches for settings that fit a size limit. encodePicture builds the arguments, runs
 * the converter into a work file and returns the finished bytes. fitToFileSize calls an encode
 * function it is given, again and again, with changed recipes. Throughout, an empty optional means
 * the run was stopped, while a failure travels as an error text inside the result. The last
 * functions word the outcome for the user.
 */
#include "app/media/photos/photo_encoder.h"

#include "app/core/background_work_gate.h"
#include "app/core/process_runner.h"
#include "app/media/photos/photo_exif.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace vlx {
namespace {

// Lowest quality the fitting goes down to; below it the picture is made smaller instead.
constexpr int kFitQuality = 60;
// Caps the resizes, not the encodes: quality trials between two resizes are not counted.
constexpr int kFitSizeSteps = 8;

bool isLossy(PhotoFormat format) {
    return format == PhotoFormat::jpeg || format == PhotoFormat::webp || format == PhotoFormat::avif;
}

// The limit is inclusive, and bytes already include the carried details, so these count towards
// it.
bool fits(const EncodedPicture& encoded, qint64 limit) {
    return !encoded.error && encoded.bytes.size() <= limit;
}

std::optional<int> longSide(const std::optional<PixelSize>& size) {
    if (!size) return std::nullopt;
    return std::max(size->width, size->height);
}

}  // namespace

// Matching is on lower-cased text, so new patterns must be lower case. The first match wins: text
// with both "no space left" and a decoding complaint is reported as a full disk.
QString converterErrorMessage(const QString& converterText) {
    const QString text = converterText.toLower();
    if (text.contains(QStringLiteral("no space left"))) return QStringLiteral("The disk is full.");
    if (text.contains(QStringLiteral("permission denied")) || text.contains(QStringLiteral("access is denied")))
        return QStringLiteral("VLX was not allowed to write in that folder.");
    if (text.contains(QStringLiteral("invalid data found")) || text.contains(QStringLiteral("invalid png signature")) ||
        text.contains(QStringLiteral("decod")))
        return QStringLiteral("This file could not be read as a picture. It may be damaged, or not a picture at all.");
    return QStringLiteral("The picture could not be converted.");
}

// Waits for its turn at the gate, then blocks until the converter ends. A stop while waiting
// arrives as an exception and a stop while running as a status; both come back as stopped, without
// an error.
ConverterOutcome runConverter(const ProcessRunner& runner, const QString& ffmpeg, const QStringList& arguments,
                              const QStringList& expectedFiles, std::stop_token stop,
                              std::chrono::milliseconds timeLimit) {
    ProcessResult result;
    try {
        result = BackgroundWorkGate::instance().runBackgroundJob(
            [&] {
                ProcessRequest request(ffmpeg, arguments, timeLimit);
                request.tracked = true;
                request.stopToken = stop;
                return runner.run(request);
            },
            QStringLiteral("Converting photos"), stop);
    } catch (const BackgroundJobCancelled&) {
        return ConverterOutcome{true, std::nullopt, {}};
    }
    ConverterOutcome outcome;
    outcome.converterText = QString::fromUtf8(result.standardError).trimmed();
    switch (result.status) {
        case ProcessStatus::Cancelled:
            outcome.stopped = true;
            return outcome;
        case ProcessStatus::FailedToStart:
            outcome.error = QStringLiteral("The picture converter could not be started.");
            return outcome;
        case ProcessStatus::TimedOut:
            outcome.error = QStringLiteral("This picture took too long to convert and was stopped.");
            return outcome;
        case ProcessStatus::Finished:
        // A crash goes on to the checks below, so that the converter's own text can still pick the
        // message.
        case ProcessStatus::Crashed:
            break;
    }
    // A normal exit is not enough: each expected file must exist and hold at least one byte.
    const bool allWritten = std::all_of(expectedFiles.cbegin(), expectedFiles.cend(), [](const QString& file) {
        const QFileInfo info(file);
        return info.isFile() && info.size() > 0;
    });
    if (!result.succeeded() || !allWritten) outcome.error = converterErrorMessage(outcome.converterText);
    return outcome;
}

QStringList pictureArgsFor(const PhotoConvertItem& item, const PhotoConvertSpec& spec, const QString& output) {
    PictureArgsInput input;
    input.autoRotate = item.autoRotate;
    input.hasAlpha = item.hasAlpha;
    input.inputPath = item.converterInput;
    input.orientation = item.orientation;
    input.outputPath = output;
    input.spec = spec;
    input.height = item.facts.height;
    input.width = item.facts.width;
    return buildPictureArgs(input);
}

// The bytes are held in memory, so the result no longer depends on the work file once this
// returns.
std::optional<EncodedPicture> encodePicture(const ProcessRunner& runner, const PhotoConvertItem& item,
                                            const PhotoConvertSpec& spec, const QString& workFile) {
    const ConverterOutcome run =
        runConverter(runner, item.ffmpegPath, pictureArgsFor(item, spec, workFile), {workFile}, item.stop);
    if (run.stopped) return std::nullopt;
    EncodedPicture encoded;
    encoded.spec = spec;
    encoded.converterText = run.converterText;
    if (run.error) {
        encoded.error = run.error;
        return encoded;
    }
    QFile file(workFile);
    if (!file.open(QIODevice::ReadOnly)) {
        encoded.error = QStringLiteral("The picture could not be converted.");
        return encoded;
    }
    const QByteArray output = file.readAll();
    file.close();
    const PictureFacts facts = readPictureFacts(workFile);
    // The calculated size stands in where the written file's own size can't be read. Note the
    // argument order here and in carryDetailsInto: height before width.
    const std::optional<PixelSize> target = targetPixelSize(spec, item.orientation, item.facts.height, item.facts.width);
    encoded.pixelSize = facts.width && facts.height ? std::optional(PixelSize{*facts.width, *facts.height}) : target;
    const std::optional<int> width = facts.width ? facts.width : (target ? std::optional(target->width) : std::nullopt);
    const std::optional<int> height =
        facts.height ? facts.height : (target ? std::optional(target->height) : std::nullopt);
    CarriedDetails carried = carryDetailsInto(output, spec, item.exifBlock, height, width);
    encoded.bytes = std::move(carried.bytes);
    encoded.notes = std::move(carried.notes);
    return encoded;
}

// Expects first to be over the limit, encoded at the recipe's own quality. Quality is lowered
// before size, and the result can still be too large, so the caller has to compare it with the
// limit.
std::optional<EncodedPicture> fitToFileSize(const PhotoConvertSpec& spec, const EncodedPicture& first, qint64 limit,
                                            const PictureEncode& encode) {
    PhotoConvertSpec current = spec;
    EncodedPicture last = first;
    const int quality = spec.quality;
    for (int steps = 0; steps < kFitSizeSteps;) {
        // Tries the lowest quality first: if even that is too large, no quality in between is
        // worth an encode and the size has to shrink.
        if (isLossy(current.format) && quality > kFitQuality) {
            PhotoConvertSpec lowered = current;
            lowered.quality = kFitQuality;
            std::optional<EncodedPicture> atFloor = encode(lowered);
            if (!atFloor || atFloor->error) return atFloor;
            last = *atFloor;
            if (fits(last, limit)) {
                EncodedPicture best = last;
                // Binary search for the highest quality that fits. Both ends are left out because
                // they were already encoded: from 85, the range is 61 to 84 and takes at most five
                // encodes.
                int lo = kFitQuality + 1;
                int hi = quality - 1;
                while (hi >= lo) {
                    const int mid = (lo + hi) / 2;
                    PhotoConvertSpec tried = current;
                    tried.quality = mid;
                    std::optional<EncodedPicture> attempt = encode(tried);
                    if (!attempt || attempt->error) return attempt;
                    if (!fits(*attempt, limit)) {
                        hi = mid - 1;
                    } else {
                        lo = mid + 1;
                        best = *attempt;
                    }
                }
                return best;
            }
        }
        const std::optional<int> edge = longSide(last.pixelSize);
        // An exact size is a promise of the recipe, so it is not shrunk; without a known size
        // there is nothing to scale from.
        if (current.sizeRule == PhotoSizeRule::exact || !edge) return last;
        // Bytes grow roughly with the area, so the edge scales by the square root. With 2 MB
        // against 1 MB and an edge of 4000, the ratio is about 0.707 and the next edge 2602, the
        // 0.92 leaving some room. The 0.95 cap makes every step shrink.
        const double ratio = std::sqrt(double(limit) / double(std::max<qsizetype>(1, last.bytes.size())));
        const int next = int(std::min(std::floor(*edge * 0.92 * ratio), std::floor(*edge * 0.95)));
        if (next < 16) return last;
        current.sizeRule = PhotoSizeRule::longEdge;
        current.longEdge = next;
        current.quality = quality;
        // A new size starts at the full quality again; if that is too large, the next round lowers
        // quality at this size.
        std::optional<EncodedPicture> smaller = encode(current);
        if (!smaller || smaller->error) return smaller;
        ++steps;
        last = *smaller;
        if (fits(last, limit)) return last;
    }
    return last;
}

// Compares the recipe asked for with the one that fitted. Both changed gives "Made 2,602 px on its
// long edge, quality 72, to fit in 1 MB."; quality alone gives "Saved at quality 72 to fit in 1
// MB."
QString fitNote(const PhotoConvertSpec& original, const PhotoConvertSpec& final, std::optional<PixelSize> size,
                qint64 limit) {
    const QString sizeLimit = formatSizeLimit(limit);
    const bool sizeChanged = final.sizeRule != original.sizeRule || final.longEdge != original.longEdge;
    const QString quality = isLossy(final.format) && final.quality != original.quality
                                ? QStringLiteral("quality ") + QString::number(final.quality)
                                : QString();
    if (!sizeChanged) {
        if (quality.isEmpty()) return QStringLiteral("Made smaller to fit in ") + sizeLimit + u'.';
        return QStringLiteral("Saved at ") + quality + QStringLiteral(" to fit in ") + sizeLimit + u'.';
    }
    const std::optional<int> edge = longSide(size);
    const QString made = edge ? QLocale(QLocale::English).toString(*edge) + QStringLiteral(" px on its long edge")
                              : QStringLiteral("smaller");
    QString note = QStringLiteral("Made ") + made;
    if (!quality.isEmpty()) note += QStringLiteral(", ") + quality + u',';
    return note + QStringLiteral(" to fit in ") + sizeLimit + u'.';
}

// The advice follows what the fitting may change: an exact size stays fixed, so a smaller one is
// suggested, otherwise a larger limit.
QString fitFailureMessage(const PhotoConvertSpec& spec, qint64 limit) {
    const QString sizeLimit = formatSizeLimit(limit);
    if (spec.sizeRule == PhotoSizeRule::exact) {
        return QStringLiteral("At this exact size it does not fit in %1, even at quality %2. Choose a smaller size, or "
                              "WebP, which is smaller for the same look.")
            .arg(sizeLimit)
            .arg(kFitQuality);
    }
    return QStringLiteral("It could not be made to fit in %1. Choose a larger limit, or WebP, which is smaller for "
                          "the same look.")
        .arg(sizeLimit);
}

}  // namespace vlx
