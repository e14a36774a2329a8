#pragma once

#include "app/base/result.h"

#include <QString>

#include <optional>
#include <vector>

namespace vlx {

// What a photo conversion makes of each picture. The order of each
// enumeration is its index.
enum class PhotoFormat { jpeg, png, webp, avif, ico, pngIconSet };
enum class PhotoSizeRule { original, longEdge, exact };
enum class PhotoMetadata { keepAll, dateAndCamera, none };

QString photoFormatDisplayName(PhotoFormat format);  // "JPEG", "PNG icon set"
QString photoFormatValueName(PhotoFormat format);    // "jpeg", "pngIconSet" (stored in Track Record details)
QString photoFormatExtension(PhotoFormat format);    // ".jpg"; empty for the icon set (a folder)
bool isIconFormat(PhotoFormat format);

// A photo conversion recipe: one of the built-ins, or a copy made from the
// Convert photos dialog's own controls.
struct PhotoConvertSpec {
    QString id;
    QString label;
    QString description;
    PhotoFormat format = PhotoFormat::jpeg;
    PhotoSizeRule sizeRule = PhotoSizeRule::original;
    std::optional<int> longEdge;
    std::optional<int> width;
    std::optional<int> height;
    bool cropToFill = false;
    int quality = 85;  // 1 to 100; JPEG, WebP and AVIF only
    PhotoMetadata metadata = PhotoMetadata::keepAll;
    bool replaceOriginal = false;
    std::optional<QString> outputFolder;  // none: a "Converted" folder beside each photo
    QString suffix;
    std::optional<qint64> maxBytes;

    bool operator==(const PhotoConvertSpec&) const = default;
};

// The eight built-in recipes, in the order the dialog lists them; "custom" is
// only the template of the dialog's own recipe.
const std::vector<PhotoConvertSpec>& builtInPhotoSpecs();
// The built-in of that id; the "web" recipe for an unknown id.
const PhotoConvertSpec& builtInPhotoSpec(const QString& id);

// Whether a copy carries the source's details: some are kept and the format
// can hold them.
bool keepsDetails(const PhotoConvertSpec& spec);

// "same size", "1920 px long edge", "fitted inside 800 × 600 px".
QString sizeRuleText(const PhotoConvertSpec& spec);
// "500 KB", "1 MB", "1.5 MB".
QString formatSizeLimit(qint64 bytes);
// The one-line summary the dialog shows: "JPEG, same size, quality 85, all
// details kept, replaces the original".
QString photoSpecSummary(const PhotoConvertSpec& spec);
// "PhotoConvertSpec(web: JPEG, 1920 px long edge, …)".
QString photoSpecText(const PhotoConvertSpec& spec);

// Whether the recipe is valid; it refuses with the sentence of the first rule
// the recipe breaks.
[[nodiscard]] Result<void> checkPhotoSpec(const PhotoConvertSpec& spec);

}  // namespace vlx
