/*
 * Predicts what re-saving a picture as a quality-85 JPEG would save, without encoding anything.
 * Formats that are not to be touched are sorted out first, then the new size is estimated from the
 * JPEG's saved quality, from its bits per pixel, or for other formats from the pixel count alone.
 * The outcome is a filled row: a worthwhile saving, a saving too small to bother with, or a
 * picture left alone with the reason.
 */
#include "app/media/photos/photo_shrink_estimate.h"

#include "app/core/formatters.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

namespace vlx {
namespace {

// 200 KiB. A saving has to reach this and 20 percent as well to be recommended.
constexpr qint64 kWorthwhileBytes = 204800;
// The density assumed for a quality-85 JPEG: 10,000,000 pixels come to 2,750,000 bytes.
constexpr double kBitsPerPixel = 2.2;

// The size of a re-saved JPEG against the quality it was saved at.
double jpegRatio(int quality) {
    // estimatePhotoShrink turns away quality 85 and below before asking, so its calls start at the
    // next step.
    if (quality <= 85) return 1;
    if (quality <= 88) return 0.88;
    if (quality <= 90) return 0.78;
    if (quality <= 92) return 0.68;
    if (quality <= 94) return 0.58;
    if (quality <= 96) return 0.5;
    if (quality == 97) return 0.42;
    if (quality == 98) return 0.36;
    return 0.3;
}

// Accepts both kinds of slash. With none, lastIndexOf gives -1 and the whole text is returned.
QString lastPathPart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// Works on its own copy of the row and sets target equal to current size, so the savings are zero.
// It does not clear `estimateBasis`; a caller that has set one must reset it first.
TranscodeEstimate leftAlone(TranscodeEstimate row, const QString& sentence) {
    row.estimatedTargetSizeBytes = row.currentSizeBytes;
    row.estimatedSavingsBytes = 0;
    row.estimatedSavingsPercent = 0;
    row.recommendation = sentence;
    row.notWorthwhile = true;
    return row;
}

}  // namespace

QString megapixelsText(qint64 pixels) {
    const double megapixels = double(pixels) / 1000000.0;
    // One decimal below ten million pixels, none from there on: 8,294,400 gives "8.3 MP",
    // 24,000,000 gives "24 MP".
    return QString::number(megapixels, 'f', pixels < 10000000 ? 1 : 0) + QStringLiteral(" MP");
}

QString unreadablePictureNote() {
    return QStringLiteral("Could not read this picture");
}

QString transparentPictureNote() {
    return QStringLiteral("Has transparency, which a JPEG cannot keep. Convert it to PNG or WebP instead");
}

TranscodeEstimate estimatePhotoShrink(const QString& lowerExtension, const QString& path, qint64 sizeBytes,
                                      const PictureFacts& facts) {
    TranscodeEstimate row;
    row.filePath = path;
    row.fileName = lastPathPart(path);
    row.currentSizeBytes = sizeBytes;
    QString codec = facts.format;
    // An unreadable header still leaves something to show: ".cr2" becomes "cr2".
    if (codec == QStringLiteral("unknown")) codec = QString(lowerExtension).remove(u'.');
    row.currentCodec = codec;
    const bool sized = facts.width.value_or(0) >= 1 && facts.height.value_or(0) >= 1;
    if (sized) row.currentResolution = QStringLiteral("%1x%2").arg(*facts.width).arg(*facts.height);
    row.recommendedProfileName = QStringLiteral("Shrink in place");
    row.kind = QStringLiteral("photo");
    const auto is = [&](std::initializer_list<const char*> extensions) {
        for (const char* extension : extensions) {
            if (lowerExtension == QLatin1StringView(extension)) return true;
        }
        return false;
    };
    // The extension tests come before the one for an unknown format, so a raw file whose header
    // cannot be read gets its own sentence. WebP and GIF are also recognised by content, whatever
    // the file is called.
    if (is({".heic", ".heif", ".avif", ".webp"}) || facts.format == QStringLiteral("webp"))
        return leftAlone(row, QStringLiteral("Already a compact format"));
    if (is({".gif"}) || facts.format == QStringLiteral("gif"))
        return leftAlone(row, QStringLiteral("GIF pictures are left as they are"));
    if (is({".raw", ".cr2", ".nef", ".arw", ".dng"}))
        return leftAlone(row, QStringLiteral("Camera raw files are left as they are"));
    if (is({".svg", ".ico"})) return leftAlone(row, QStringLiteral("Icons and drawings are left as they are"));
    if (facts.format == QStringLiteral("unknown")) return leftAlone(row, unreadablePictureNote());
    if (sizeBytes < 1) return leftAlone(row, QStringLiteral("Size unknown until the file is read"));

    // Widened before multiplying: 50,000 by 50,000 is 2.5 billion, more than a 32-bit int holds.
    const std::optional<qint64> pixels = sized ? std::optional(qint64(*facts.width) * *facts.height) : std::nullopt;
    const bool jpeg = facts.format == QStringLiteral("jpeg");
    qint64 estimate = sizeBytes;
    if (jpeg && facts.jpegQuality) {
        if (*facts.jpegQuality <= 85) {
            return leftAlone(row, QStringLiteral("Already saved at quality %1; re-saving would not shrink it")
                                      .arg(*facts.jpegQuality));
        }
        estimate = std::llround(double(sizeBytes) * jpegRatio(*facts.jpegQuality));
        row.estimateBasis = QStringLiteral("saved at quality %1").arg(*facts.jpegQuality);
    } else if (jpeg) {
        if (!pixels) return leftAlone(row, QStringLiteral("Could not read this picture's size"));
        // 4,000,000 bytes over 8,000,000 pixels are 4.0 bits, so the factor is 2.2 / 4.0 = 0.55
        // and the estimate 2,200,000 bytes. Up to 2.42 bits the factor is 1 and the picture ends
        // up left alone; above about 7.3 bits it stays at 0.3.
        const double bits = double(sizeBytes) * 8 / double(*pixels);
        const double factor = bits <= kBitsPerPixel * 1.1 ? 1.0 : std::clamp(kBitsPerPixel / bits, 0.3, 1.0);
        estimate = std::llround(double(sizeBytes) * factor);
        row.estimateBasis = QString::number(bits, 'f', 1) + QStringLiteral(" bits per pixel");
    } else {
        if (facts.hasAlpha.value_or(false)) {
            return leftAlone(row, transparentPictureNote());
        }
        if (!pixels) return leftAlone(row, QStringLiteral("Could not read this picture's size"));
        // Capped at the current size, so a well-packed PNG gives a saving of zero and not a
        // negative one.
        estimate = std::min<qint64>(sizeBytes, std::llround(double(*pixels) * kBitsPerPixel / 8));
        row.estimateBasis = QStringLiteral("a quality-85 JPEG of ") + megapixelsText(*pixels);
    }
    const qint64 savings = sizeBytes - estimate;
    if (savings < 1) {
        row.estimateBasis.reset();
        return leftAlone(row, QStringLiteral("Already about as small as a quality-85 JPEG would be"));
    }
    row.estimatedTargetSizeBytes = estimate;
    row.estimatedSavingsBytes = savings;
    row.estimatedSavingsPercent = double(savings) / double(sizeBytes) * 100;
    const qint64 percent = std::llround(row.estimatedSavingsPercent);
    // Both limits must hold. A 1,000,000-byte JPEG of quality 90 is estimated at 780,000, saving
    // 220,000 bytes or 22 percent, and passes. Saving 1,500,000 of 10,000,000 bytes is 15 percent
    // and does not.
    if (savings >= kWorthwhileBytes && row.estimatedSavingsPercent >= 20) {
        row.notWorthwhile = false;
        row.recommendedTargetCodec = QStringLiteral("jpeg");
        // The saving in GiB, so larger savings get a higher priority.
        row.priority = double(savings) / 1073741824.0;
        row.recommendation = jpeg ? QStringLiteral("Re-saved as a quality-85 JPEG at the same size, about %1% smaller")
                                        .arg(percent)
                                  : QStringLiteral("Saved as a quality-85 JPEG, about %1% smaller").arg(percent);
        return row;
    }
    row.notWorthwhile = true;
    row.recommendation =
        QStringLiteral("Would save only %1 (%2%)").arg(formatBytesOrDash(double(savings))).arg(percent);
    return row;
}

std::optional<TranscodeEstimate> estimatePictureFile(const QString& extension, const std::optional<QString>& fileName,
                                                     const QString& path, std::optional<qint64> knownSize) {
    qint64 size = knownSize.value_or(0);
    // A known size is taken as it is, without checking that the file exists.
    if (size < 1) {
        const QFileInfo info(path);
        if (!info.exists()) return std::nullopt;
        size = info.size();
    }
    TranscodeEstimate row = estimatePhotoShrink(extension.toLower(), path, size, readPictureFacts(path));
    if (fileName && !fileName->isEmpty()) row.fileName = *fileName;
    return row;
}

}  // namespace vlx
