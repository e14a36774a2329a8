/*
 * Holds the built-in photo recipes, checks a recipe against its rules and describes one in words.
 * The recipe table is built once and shared, and lookups hand out references into it, so a caller
 * that wants a variant changes a copy. The text functions build on each other, from single values
 * through the size rule and details to the one-line summary and its tagged form. They accept
 * incomplete recipes, whereas checkPhotoSpec turns a broken rule into a sentence for the user.
 * Icon formats take their own path through both, because their sizes are fixed.
 */
#include "app/media/photos/photo_convert_spec.h"

#include <QStringList>

#include <cmath>

namespace vlx {
namespace {

// Inclusive: 65535 passes and 65536 is refused. The refusal sentences in checkPhotoSpec spell
// these bounds out by hand, so a changed number needs its sentence changed too.
constexpr int kLargestSide = 65535;
// Both limits are in bytes and inclusive, counted in units of 1024: 10240 is the 10 KB and
// 1073741824 the 1 GB of the refusal sentences.
constexpr qint64 kSmallestLimit = 10240;
constexpr qint64 kLargestLimit = 1073741824;
constexpr qint64 kMebibyte = 1048576;

// Width, height, cropToFill and outputFolder are not parameters and keep the struct's defaults, so
// a built-in that used the exact size rule would need them added here.
PhotoConvertSpec builtIn(const char* id, const char* label, const char* description, PhotoFormat format,
                         PhotoSizeRule rule, std::optional<int> longEdge, int quality, PhotoMetadata metadata,
                         bool replace, const char* suffix, std::optional<qint64> maxBytes) {
    PhotoConvertSpec spec;
    spec.id = QString::fromUtf8(id);
    spec.label = QString::fromUtf8(label);
    spec.description = QString::fromUtf8(description);
    spec.format = format;
    spec.sizeRule = rule;
    spec.longEdge = longEdge;
    spec.quality = quality;
    spec.metadata = metadata;
    spec.replaceOriginal = replace;
    spec.suffix = QString::fromUtf8(suffix);
    spec.maxBytes = maxBytes;
    return spec;
}

// The question mark lets a half-filled recipe still be described, as in "? px long edge", before
// checkPhotoSpec refuses it.
QString numberOrQuestionMark(std::optional<int> value) {
    return value ? QString::number(*value) : QStringLiteral("?");
}

bool hasQuality(PhotoFormat format) {
    return format == PhotoFormat::jpeg || format == PhotoFormat::webp || format == PhotoFormat::avif;
}

QString detailsPart(const PhotoConvertSpec& spec) {
    // Comes before the metadata choice because AVIF drops the details whatever the recipe asks
    // for; keepsDetails applies the same rule.
    if (spec.format == PhotoFormat::avif) return QStringLiteral("no details (AVIF cannot hold them)");
    switch (spec.metadata) {
        case PhotoMetadata::keepAll:
            return QStringLiteral("all details kept");
        case PhotoMetadata::dateAndCamera:
            return QStringLiteral("location removed");
        case PhotoMetadata::none:
            break;
    }
    return QStringLiteral("no details");
}

}  // namespace

QString photoFormatDisplayName(PhotoFormat format) {
    switch (format) {
        case PhotoFormat::jpeg:
            return QStringLiteral("JPEG");
        case PhotoFormat::png:
            return QStringLiteral("PNG");
        case PhotoFormat::webp:
            return QStringLiteral("WebP");
        case PhotoFormat::avif:
            return QStringLiteral("AVIF");
        case PhotoFormat::ico:
            return QStringLiteral("ICO");
        case PhotoFormat::pngIconSet:
            break;
    }
    return QStringLiteral("PNG icon set");
}

// Kept apart from the display names because these strings are stored: a label can be reworded
// freely, but a changed value here no longer matches entries already written.
QString photoFormatValueName(PhotoFormat format) {
    switch (format) {
        case PhotoFormat::jpeg:
            return QStringLiteral("jpeg");
        case PhotoFormat::png:
            return QStringLiteral("png");
        case PhotoFormat::webp:
            return QStringLiteral("webp");
        case PhotoFormat::avif:
            return QStringLiteral("avif");
        case PhotoFormat::ico:
            return QStringLiteral("ico");
        case PhotoFormat::pngIconSet:
            break;
    }
    return QStringLiteral("pngIconSet");
}

QString photoFormatExtension(PhotoFormat format) {
    switch (format) {
        case PhotoFormat::jpeg:
            return QStringLiteral(".jpg");
        case PhotoFormat::png:
            return QStringLiteral(".png");
        case PhotoFormat::webp:
            return QStringLiteral(".webp");
        case PhotoFormat::avif:
            return QStringLiteral(".avif");
        case PhotoFormat::ico:
            return QStringLiteral(".ico");
        case PhotoFormat::pngIconSet:
            break;
    }
    return {};
}

bool isIconFormat(PhotoFormat format) { return format == PhotoFormat::ico || format == PhotoFormat::pngIconSet; }

const std::vector<PhotoConvertSpec>& builtInPhotoSpecs() {
    using F = PhotoFormat;
    using R = PhotoSizeRule;
    using M = PhotoMetadata;
    // A function-local static is built on first use, safely across threads, and lives until the
    // program ends, so references into it stay valid. Order matters twice: the dialog lists the
    // recipes in it, and builtInPhotoSpec falls back by position.
    static const std::vector<PhotoConvertSpec> specs{
        builtIn("shrink", "Shrink in place",
                "Saves the photo again as a quality 85 JPEG at the same size and replaces the original. Undo in "
                "Track Record puts the original back.",
                F::jpeg, R::original, std::nullopt, 85, M::keepAll, true, "", std::nullopt),
        builtIn("web", "Web image", "A JPEG copy no longer than 1920 pixels on its long edge, with the location removed.",
                F::jpeg, R::longEdge, 1920, 82, M::dateAndCamera, false, " (web)", std::nullopt),
        builtIn("web_webp", "Web image (WebP)",
                "A smaller WebP copy for websites, no longer than 1920 pixels on its long edge, with the location "
                "removed.",
                F::webp, R::longEdge, 1920, 80, M::dateAndCamera, false, " (web)", std::nullopt),
        builtIn("thumbnail", "Thumbnail", "A small JPEG copy, 512 pixels on its long edge, with no details kept.",
                F::jpeg, R::longEdge, 512, 80, M::none, false, "-512", std::nullopt),
        builtIn("under_1mb", "Under 1 MB",
                "A JPEG copy of at most 1 MB, with the location removed. The quality is lowered first, then the "
                "size, only as far as it takes.",
                F::jpeg, R::original, std::nullopt, 85, M::dateAndCamera, false, " (1 MB)", kMebibyte),
        builtIn("icon", "Icon (.ico)", "An icon file holding the picture at 16 to 256 pixels, cropped square from the "
                "centre.",
                F::ico, R::original, std::nullopt, 85, M::none, false, "", std::nullopt),
        builtIn("icon_set", "Icon set (PNG)",
                "A folder of square PNG icons at 16, 32, 64, 128, 256 and 512 pixels, cropped from the centre.",
                F::pngIconSet, R::original, std::nullopt, 85, M::none, false, "", std::nullopt),
        builtIn("custom", "Custom", "Pick the format, the size, the quality and which details to keep.", F::jpeg,
                R::original, std::nullopt, 85, M::keepAll, false, "", std::nullopt),
    };
    return specs;
}

const PhotoConvertSpec& builtInPhotoSpec(const QString& id) {
    for (const PhotoConvertSpec& spec : builtInPhotoSpecs()) {
        if (spec.id == id) return spec;
    }
    // Position 1 is "web". Inserting or moving a recipe ahead of it would silently change what an
    // unknown id gets.
    return builtInPhotoSpecs()[1];
}

// All three conditions must hold: keepAll with JPEG gives true, while keepAll with AVIF or an icon
// format gives false.
bool keepsDetails(const PhotoConvertSpec& spec) {
    return spec.metadata != PhotoMetadata::none && !isIconFormat(spec.format) && spec.format != PhotoFormat::avif;
}

QString sizeRuleText(const PhotoConvertSpec& spec) {
    switch (spec.sizeRule) {
        case PhotoSizeRule::original:
            return QStringLiteral("same size");
        case PhotoSizeRule::longEdge:
            return numberOrQuestionMark(spec.longEdge) + QStringLiteral(" px long edge");
        case PhotoSizeRule::exact:
            break;
    }
    // Reached by the exact rule. With 800 by 600 the text is "800 × 600 px, cropped to fill" or
    // "fitted inside 800 × 600 px", depending on cropToFill.
    const QString box =
        numberOrQuestionMark(spec.width) + QStringLiteral(" × ") + numberOrQuestionMark(spec.height) + QStringLiteral(" px");
    return spec.cropToFill ? box + QStringLiteral(", cropped to fill") : QStringLiteral("fitted inside ") + box;
}

// Units are 1024-based. Below 1 MB the value is rounded to whole KB, so 512000 gives "500 KB";
// whole megabytes drop the decimal, so 1048576 gives "1 MB".
QString formatSizeLimit(qint64 bytes) {
    if (bytes < kMebibyte) return QString::number(std::llround(double(bytes) / 1024.0)) + QStringLiteral(" KB");
    if (bytes % kMebibyte == 0) return QString::number(bytes / kMebibyte) + QStringLiteral(" MB");
    // One decimal for the rest: 1572864 / 1048576 gives "1.5 MB".
    return QString::number(double(bytes) / double(kMebibyte), 'f', 1) + QStringLiteral(" MB");
}

// Parts are joined by commas in a fixed order, and those that don't apply are left out. The
// "under_1mb" recipe gives "JPEG, same size, quality 85, at most 1 MB, location removed".
QString photoSpecSummary(const PhotoConvertSpec& spec) {
    QStringList parts;
    if (spec.format == PhotoFormat::ico) {
        parts << QStringLiteral("ICO with icons from 16 to 256 px, cropped square");
    } else if (spec.format == PhotoFormat::pngIconSet) {
        parts << QStringLiteral("PNG icons from 16 to 512 px in a folder, cropped square");
    } else {
        parts << photoFormatDisplayName(spec.format) << sizeRuleText(spec);
        if (hasQuality(spec.format)) parts << QStringLiteral("quality ") + QString::number(spec.quality);
        if (spec.maxBytes) parts << QStringLiteral("at most ") + formatSizeLimit(*spec.maxBytes);
        parts << detailsPart(spec);
    }
    if (spec.replaceOriginal && !isIconFormat(spec.format)) parts << QStringLiteral("replaces the original");
    return parts.join(QStringLiteral(", "));
}

QString photoSpecText(const PhotoConvertSpec& spec) {
    return QStringLiteral("PhotoConvertSpec(") + spec.id + QStringLiteral(": ") + photoSpecSummary(spec) + u')';
}

// Rules run from general to specific and the first broken one decides the sentence. An empty
// result means the recipe is valid.
Result<void> checkPhotoSpec(const PhotoConvertSpec& spec) {
    using Refused = tl::unexpected<QString>;
    const bool icon = isIconFormat(spec.format);
    // Checked for every format, also those without a quality setting, so icon and PNG recipes must
    // carry a value from 1 to 100 as well.
    if (spec.quality < 1 || spec.quality > 100) return Refused(QStringLiteral("Quality has to be between 1 and 100."));
    if (spec.replaceOriginal && icon) return Refused(QStringLiteral("Icons are always made as copies."));
    if (spec.maxBytes) {
        if (icon) return Refused(QStringLiteral("Icons have set sizes, so they take no file size limit."));
        if (*spec.maxBytes < kSmallestLimit)
            return Refused(QStringLiteral("The file size limit has to be at least 10 KB."));
        if (*spec.maxBytes > kLargestLimit) return Refused(QStringLiteral("The file size limit can be at most 1 GB."));
    }
    // Icons skip the size rules, so a leftover long edge or box in an icon recipe does no harm.
    if (icon) return {};
    // A long edge is checked under its own rule only; one left over from another choice is
    // ignored. The same goes for width and height below.
    if (spec.sizeRule == PhotoSizeRule::longEdge) {
        if (!spec.longEdge || *spec.longEdge < 1) return Refused(QStringLiteral("Enter the long edge in pixels."));
        if (*spec.longEdge > kLargestSide)
            return Refused(QStringLiteral("The long edge can be at most 65,535 pixels."));
    }
    if (spec.sizeRule == PhotoSizeRule::exact) {
        if (!spec.width || !spec.height || *spec.width <= 0 || *spec.height <= 0)
            return Refused(QStringLiteral("Enter the width and the height in pixels."));
        if (*spec.width > kLargestSide || *spec.height > kLargestSide)
            return Refused(QStringLiteral("A side can be at most 65,535 pixels."));
    }
    return {};
}

}  // namespace vlx
