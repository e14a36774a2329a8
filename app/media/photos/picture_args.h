#pragma once

#include "app/media/photos/photo_convert_spec.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// One converter run over one picture.
struct PictureArgsInput {
    bool autoRotate = false;  // the converter applies the picture's own rotation (HEIF input)
    bool hasAlpha = false;
    QString inputPath;
    int orientation = 1;  // EXIF orientation, 1 upright
    QString outputPath;   // a file; a folder for the icon formats
    PhotoConvertSpec spec;
    std::optional<int> height;  // the stored pixel size
    std::optional<int> width;
};

// The converter's arguments (without the program) for one picture: the
// orientation made upright, see-through areas matted white for JPEG and
// AVIF, the size rule, the encoder; the icon formats write every size as
// "icon-<size>.png" into the output folder in the same run. The converter
// copies no details; they are carried over afterwards.
QStringList buildPictureArgs(const PictureArgsInput& input);

// The upright pixel size the recipe makes, or none when it cannot be known.
std::optional<PixelSize> targetPixelSize(const PhotoConvertSpec& spec, int orientation, std::optional<int> height,
                                         std::optional<int> width);
QStringList scaleFilters(const PhotoConvertSpec& spec, int orientation, std::optional<int> height,
                         std::optional<int> width);
std::vector<int> iconSizes(const PhotoConvertSpec& spec, std::optional<int> height, std::optional<int> width);

int jpegQscaleForQuality(int quality);
int avifCrfForQuality(int quality);

}  // namespace vlx
