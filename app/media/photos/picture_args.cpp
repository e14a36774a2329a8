/*
 * Turns a conversion recipe and the facts known about one picture into FFmpeg arguments.
 * buildPictureArgs makes one filter graph in a fixed order: upright first, then matte or
 * premultiply, then scale, then pixel format. Icon formats branch off to a graph with one output
 * for each size. The size helpers work in upright pixels, so they swap the stored width and height
 * for sideways orientations before applying the rule. Nothing here runs a process or touches a
 * file.
 */
#include "app/media/photos/picture_args.h"

#include "app/core/media_tool_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// FFmpeg's JPEG scale value against the quality it stands for.
constexpr std::array<std::pair<int, int>, 29> kJpegScale{{
    {2, 93},  {3, 90},  {4, 86},  {5, 82},  {6, 79},  {7, 75},  {8, 71},  {9, 68},  {10, 65}, {11, 61},
    {12, 57}, {13, 54}, {14, 50}, {15, 47}, {16, 44}, {17, 41}, {18, 39}, {19, 37}, {20, 35}, {21, 33},
    {22, 32}, {23, 30}, {24, 29}, {25, 28}, {26, 27}, {27, 26}, {28, 25}, {29, 24}, {31, 23},
}};

// Orientations 5 to 8 include a quarter turn, so stored width and height trade places.
bool turnsSideways(int orientation) { return orientation >= 5 && orientation <= 8; }

// Gives the filters that undo an EXIF orientation; 3, a half turn, is both flips. Upright and
// out-of-range values need none.
QStringList orientationFilters(int orientation) {
    switch (orientation) {
        case 2:
            return {u"hflip"_s};
        case 3:
            return {u"hflip"_s, u"vflip"_s};
        case 4:
            return {u"vflip"_s};
        case 5:
            return {u"transpose=cclock_flip"_s};
        case 6:
            return {u"transpose=clock"_s};
        case 7:
            return {u"transpose=clock_flip"_s};
        case 8:
            return {u"transpose=cclock"_s};
        default:
            return {};
    }
}

// A very narrow picture can round to 0, which is no usable side, so 1 is the least.
int roundedSide(double value) { return std::max(1, int(std::lround(value))); }

QString pixelFormat(PhotoFormat format, bool keepAlpha) {
    switch (format) {
        case PhotoFormat::jpeg:
            return u"yuvj420p"_s;
        case PhotoFormat::png:
            return keepAlpha ? u"rgba"_s : u"rgb24"_s;
        case PhotoFormat::webp:
            return u"bgra"_s;
        default:
            return u"yuv420p"_s;
    }
}

// "-update 1" has the image2 writer put one picture under the given name instead of treating it as
// a numbered sequence.
QStringList encoderArgs(const PhotoConvertSpec& spec) {
    switch (spec.format) {
        case PhotoFormat::jpeg:
            return {u"-c:v"_s, u"mjpeg"_s, u"-q:v"_s, QString::number(jpegQscaleForQuality(spec.quality)), u"-f"_s,
                    u"image2"_s, u"-update"_s, u"1"_s};
        case PhotoFormat::png:
            return {u"-c:v"_s, u"png"_s, u"-f"_s, u"image2"_s, u"-update"_s, u"1"_s};
        case PhotoFormat::webp:
            return {u"-c:v"_s, u"libwebp"_s, u"-quality"_s, QString::number(spec.quality), u"-f"_s, u"webp"_s};
        default:
            return {u"-c:v"_s,  u"libaom-av1"_s, u"-still-picture"_s, u"1"_s, u"-crf"_s,
                    QString::number(avifCrfForQuality(spec.quality)), u"-cpu-used"_s, u"6"_s, u"-f"_s, u"avif"_s};
    }
}

// Drops the input's metadata and keeps encoder version tags out of the output.
const QStringList& bitExactArgs() {
    static const QStringList args{u"-map_metadata"_s, u"-1"_s, u"-fflags"_s, u"+bitexact"_s, u"-flags:v"_s,
                                  u"+bitexact"_s};
    return args;
}

// The picture is decoded once, cropped to its centred square and split into one branch per size.
// With sizes 16 and 32, [s0] and [s1] are scaled into [o0] and [o1], and each of those is mapped
// to its own file.
QStringList iconArgs(const PictureArgsInput& input, const QStringList& base) {
    const std::vector<int> sizes = iconSizes(input.spec, input.height, input.width);
    const int count = int(sizes.size());
    QStringList head = base;
    head << u"crop=w=min(iw\\,ih):h=min(iw\\,ih)"_s << u"format=rgba"_s;
    // Scaling blends neighbouring pixels, so without this the hidden colour of see-through pixels
    // would bleed into visible edges. Each branch undoes it after its own scaling.
    if (input.hasAlpha) head << u"premultiply=inplace=1"_s;
    head << u"split="_s + QString::number(count);
    QString graph = u"[0:v]"_s + head.join(u',');
    for (int j = 0; j < count; ++j) graph += u"[s"_s + QString::number(j) + u']';
    for (int j = 0; j < count; ++j) {
        const QString size = QString::number(sizes[std::size_t(j)]);
        graph += u";[s"_s + QString::number(j) + u"]scale="_s + size + u':' + size + u":flags=lanczos,"_s;
        if (input.hasAlpha) graph += u"unpremultiply=inplace=1,"_s;
        graph += u"format=rgba[o"_s + QString::number(j) + u']';
    }
    QStringList args{u"-filter_complex"_s, graph};
    args << bitExactArgs();
    for (int j = 0; j < count; ++j) {
        // FFmpeg applies output options to the next output file only, so the codec and format are
        // repeated for each size.
        args << u"-map"_s << u"[o"_s + QString::number(j) + u']' << u"-frames:v"_s << u"1"_s << u"-c:v"_s << u"png"_s
             << u"-f"_s << u"image2"_s << u"-update"_s << u"1"_s
             << input.outputPath + u"/icon-"_s + QString::number(sizes[std::size_t(j)]) + u".png"_s;
    }
    return args;
}

}  // namespace

QStringList buildPictureArgs(const PictureArgsInput& input) {
    QStringList args{u"-hide_banner"_s, u"-loglevel"_s, u"error"_s, u"-nostdin"_s, u"-y"_s};
    // An input option, so it has to stand before the input it applies to.
    if (!input.autoRotate) args << u"-noautorotate"_s;
    args << localInput(input.inputPath);
    // The pixels themselves are made upright, so a display matrix carried along could turn the
    // picture a second time.
    QStringList base{u"sidedata=mode=delete:type=DISPLAYMATRIX"_s, u"sidedata=mode=delete:type=31"_s};
    // Either FFmpeg or these filters turn the picture, not both.
    if (!input.autoRotate) base << orientationFilters(input.orientation);
    const PhotoFormat format = input.spec.format;
    if (isIconFormat(format)) return args << iconArgs(input, base);

    const bool matte = input.hasAlpha && (format == PhotoFormat::jpeg || format == PhotoFormat::avif);
    const bool keepAlpha = input.hasAlpha && (format == PhotoFormat::png || format == PhotoFormat::webp);
    const QStringList scale = scaleFilters(input.spec, input.orientation, input.height, input.width);
    // Without scaling no pixels are blended, so the alpha round trip and its rounding loss are
    // skipped.
    const bool premultiply = keepAlpha && !scale.isEmpty();
    const QString pixels = u"format="_s + pixelFormat(format, keepAlpha);
    QString graph;
    if (matte) {
        // One copy of the picture is painted opaque white and the other laid over it. The
        // background thus has the right size even when the picture's size is unknown. Scaling
        // comes after the overlay, when no transparency is left to bleed.
        QStringList front = base;
        front << u"format=rgba"_s << u"split=2"_s;
        QStringList back = scale;
        back << pixels;
        graph = u"[0:v]"_s + front.join(u',') +
                u"[fg][b0];[b0]lutrgb=r=255:g=255:b=255:a=255[bg];[bg][fg]overlay=format=rgb,"_s + back.join(u',') +
                u"[out]"_s;
    } else {
        QStringList filters = base;
        if (premultiply) filters << u"format=rgba"_s << u"premultiply=inplace=1"_s;
        filters << scale;
        if (premultiply) filters << u"unpremultiply=inplace=1"_s;
        filters << pixels;
        graph = u"[0:v]"_s + filters.join(u',') + u"[out]"_s;
    }
    args << u"-filter_complex"_s << graph << u"-map"_s << u"[out]"_s << u"-frames:v"_s << u"1"_s << bitExactArgs()
         << encoderArgs(input.spec) << input.outputPath;
    return args;
}

std::optional<PixelSize> targetPixelSize(const PhotoConvertSpec& spec, int orientation, std::optional<int> height,
                                         std::optional<int> width) {
    // Crop to fill yields exactly the asked size, so it is known even when the picture's own size
    // is not.
    if (spec.sizeRule == PhotoSizeRule::exact && spec.cropToFill) {
        if (!spec.width || !spec.height) return std::nullopt;
        return PixelSize{roundedSide(*spec.width), roundedSide(*spec.height)};
    }
    if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    double uprightWidth = *width;
    double uprightHeight = *height;
    if (turnsSideways(orientation)) std::swap(uprightWidth, uprightHeight);
    switch (spec.sizeRule) {
        case PhotoSizeRule::exact: {
            if (!spec.width || !spec.height) return std::nullopt;
            // The smaller factor keeps both sides inside the box: 4000x3000 into 1000x1000 takes
            // 0.25 and gives 1000x750. It may exceed 1, so this rule can enlarge.
            const double factor = std::min(*spec.width / uprightWidth, *spec.height / uprightHeight);
            return PixelSize{roundedSide(uprightWidth * factor), roundedSide(uprightHeight * factor)};
        }
        case PhotoSizeRule::original:
            return PixelSize{roundedSide(uprightWidth), roundedSide(uprightHeight)};
        case PhotoSizeRule::longEdge:
            break;
    }
    const double longer = std::max(uprightWidth, uprightHeight);
    // The long-edge rule does not enlarge: a picture already within the edge keeps its size.
    if (!spec.longEdge || *spec.longEdge >= longer) return PixelSize{roundedSide(uprightWidth), roundedSide(uprightHeight)};
    const double edge = *spec.longEdge;
    // With an edge of 1600, 4000x3000 becomes 1600x1200.
    return PixelSize{roundedSide(uprightWidth * edge / longer), roundedSide(uprightHeight * edge / longer)};
}

// Must agree with targetPixelSize on the resulting size. An empty list means no scaling, which
// buildPictureArgs also takes as a sign that premultiplying is not needed.
QStringList scaleFilters(const PhotoConvertSpec& spec, int orientation, std::optional<int> height,
                         std::optional<int> width) {
    switch (spec.sizeRule) {
        case PhotoSizeRule::original:
            return {};
        case PhotoSizeRule::exact: {
            const QString w = QString::number(spec.width.value_or(1));
            const QString h = QString::number(spec.height.value_or(1));
            if (spec.cropToFill) {
                // Scales until the box is covered, then cuts the overhang evenly from both sides.
                return {u"scale="_s + w + u':' + h + u":force_original_aspect_ratio=increase:flags=lanczos"_s,
                        u"crop="_s + w + u':' + h};
            }
            return {u"scale="_s + w + u':' + h + u":force_original_aspect_ratio=decrease:flags=lanczos"_s};
        }
        case PhotoSizeRule::longEdge:
            break;
    }
    const std::optional<PixelSize> target = targetPixelSize(spec, orientation, height, width);
    if (!target) {
        // With the size unknown, FFmpeg works out the same rule itself: the longer side is limited
        // and -1 derives the other. The commas are escaped because a bare one would end the
        // filter.
        const QString n = QString::number(spec.longEdge.value_or(0));
        return {u"scale=w=if(gte(iw\\,ih)\\,min(iw\\,"_s + n + u")\\,-1):h=if(gte(iw\\,ih)\\,-1\\,min(ih\\,"_s + n +
                u")):flags=lanczos"_s};
    }
    // Both optionals hold a value here, since the long-edge rule gives no target without them.
    int uprightWidth = *width;
    int uprightHeight = *height;
    if (turnsSideways(orientation)) std::swap(uprightWidth, uprightHeight);
    if (target->width == uprightWidth && target->height == uprightHeight) return {};
    return {u"scale="_s + QString::number(target->width) + u':' + QString::number(target->height) +
            u":flags=lanczos"_s};
}

// Leaves out sizes that would need enlarging: a 100x300 picture keeps 16 to 64. One smaller than
// 16 still gets a 16 icon, so the list is not empty. With either side unknown the full table is
// used.
std::vector<int> iconSizes(const PhotoConvertSpec& spec, std::optional<int> height, std::optional<int> width) {
    std::vector<int> table = spec.format == PhotoFormat::ico ? std::vector<int>{16, 24, 32, 48, 64, 128, 256}
                                                             : std::vector<int>{16, 32, 64, 128, 256, 512};
    if (!height || !width) return table;
    const int smaller = std::min(*height, *width);
    std::erase_if(table, [&](int size) { return size > smaller; });
    if (table.empty()) table.push_back(16);
    return table;
}

int jpegQscaleForQuality(int quality) {
    int best = kJpegScale.front().first;
    int bestGap = std::abs(kJpegScale.front().second - quality);
    for (const auto& [scale, stands] : kJpegScale) {
        const int gap = std::abs(stands - quality);
        // A tie keeps the earlier entry, the better quality: 84 lies between 86 and 82 and gives
        // scale 4, while 80 gives 6.
        if (gap < bestGap) {
            best = scale;
            bestGap = gap;
        }
    }
    return best;
}

int avifCrfForQuality(int quality) {
    const int q = std::clamp(quality, 0, 100);
    // Maps quality 0 to 100 onto CRF 63 to 0, where lower is better. The 50 in 6350 rounds the
    // division: quality 80 gives 1310 / 100 = 13.
    return std::clamp((6350 - 63 * q) / 100, 0, 63);
}

}  // namespace vlx
