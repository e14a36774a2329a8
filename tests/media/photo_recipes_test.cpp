// Photo conversion recipes and the converter's arguments: the built-ins'
// texts, the validation bounds, the size and quality rules, the filter
// graphs the converter gets, and how the file-size search steps.
#include "app/media/photos/photo_convert_result.h"
#include "app/media/photos/photo_convert_spec.h"
#include "app/media/photos/photo_encoder.h"
#include "app/media/photos/picture_args.h"

#include "tests/catalog/qt_printing.h"
#include "tests/support/refusal_text.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Returns a copy, so a test can change the recipe without touching the built-in one.
PhotoConvertSpec recipe(const char* id) { return builtInPhotoSpec(QString::fromLatin1(id)); }

TEST(PhotoRecipes, BuiltInsReadAsTheirSummaries) {
    EXPECT_EQ(photoSpecSummary(recipe("shrink")), u"JPEG, same size, quality 85, all details kept, replaces the original"_s);
    EXPECT_EQ(photoSpecSummary(recipe("web")), u"JPEG, 1920 px long edge, quality 82, location removed"_s);
    EXPECT_EQ(photoSpecSummary(recipe("under_1mb")), u"JPEG, same size, quality 85, at most 1 MB, location removed"_s);
    // "custom" keeps all details, as the PNG below shows, but AVIF cannot hold them here, so the
    // summary goes by what the format allows and not by the setting alone.
    PhotoConvertSpec avif = recipe("custom");
    avif.format = PhotoFormat::avif;
    EXPECT_EQ(photoSpecSummary(avif), u"AVIF, same size, quality 85, no details (AVIF cannot hold them)"_s);
    PhotoConvertSpec png = recipe("custom");
    png.format = PhotoFormat::png;
    png.sizeRule = PhotoSizeRule::exact;
    // The height is left unset on purpose; the summary shows the missing side as "?" instead of
    // leaving it out.
    png.width = 800;
    png.cropToFill = true;
    EXPECT_EQ(photoSpecSummary(png), u"PNG, 800 × ? px, cropped to fill, all details kept"_s);
    PhotoConvertSpec icon = recipe("icon");
    // The flag is set on an icon, for which replacing is not allowed, and the summary leaves it
    // out.
    icon.replaceOriginal = true;
    EXPECT_EQ(photoSpecSummary(icon), u"ICO with icons from 16 to 256 px, cropped square"_s);
    EXPECT_EQ(builtInPhotoSpecs().size(), 8u);
}

// The unit is chosen from the bytes before any rounding. 1,048,575 is one byte short of a
// megabyte, so it stays in kilobytes and rounds to 1024 KB instead of turning into 1 MB.
TEST(PhotoRecipes, SizeLimitsAreWrittenInKilobytesBelowAMegabyte) {
    EXPECT_EQ(formatSizeLimit(512000), u"500 KB"_s);
    EXPECT_EQ(formatSizeLimit(1048575), u"1024 KB"_s);
    EXPECT_EQ(formatSizeLimit(1048576), u"1 MB"_s);
    EXPECT_EQ(formatSizeLimit(1572864), u"1.5 MB"_s);
}

// One row of the table below; an empty message means that the recipe has to pass.
struct ValidationCase {
    const char* name;
    PhotoConvertSpec spec;
    std::optional<QString> message;
};

// Starts from a valid built-in and applies one change, so a refusal can be traced to that change.
PhotoConvertSpec changed(const char* id, const std::function<void(PhotoConvertSpec&)>& change) {
    PhotoConvertSpec spec = recipe(id);
    change(spec);
    return spec;
}

TEST(PhotoRecipes, ValidationGivesTheFirstBrokenRule) {
    // Limits are tried on both sides: 10,240 bytes pass and 10,239 do not. Some rows also fix
    // which rule speaks first: a box with width 0 and height 70,000 breaks two rules and gets the
    // message about the missing side. The icon limit of 20,000 bytes lies inside the allowed
    // range, so only the rule for icons can refuse it. Quality is checked for PNG too.
    const std::vector<ValidationCase> cases{
        {"shrink", recipe("shrink"), std::nullopt},
        {"icon replacing", changed("shrink", [](auto& s) { s.format = PhotoFormat::ico; }),
         u"Icons are always made as copies."_s},
        {"quality 0 png", changed("custom", [](auto& s) { s.format = PhotoFormat::png; s.quality = 0; }),
         u"Quality has to be between 1 and 100."_s},
        {"limit 10240", changed("custom", [](auto& s) { s.maxBytes = 10240; }), std::nullopt},
        {"limit 10239", changed("custom", [](auto& s) { s.maxBytes = 10239; }),
         u"The file size limit has to be at least 10 KB."_s},
        {"limit 1 GiB", changed("custom", [](auto& s) { s.maxBytes = 1073741824; }), std::nullopt},
        {"limit above", changed("custom", [](auto& s) { s.maxBytes = 1073741825; }),
         u"The file size limit can be at most 1 GB."_s},
        {"icon limit", changed("icon", [](auto& s) { s.maxBytes = 20000; }),
         u"Icons have set sizes, so they take no file size limit."_s},
        {"edge 65535", changed("web", [](auto& s) { s.longEdge = 65535; }), std::nullopt},
        {"edge 65536", changed("web", [](auto& s) { s.longEdge = 65536; }),
         u"The long edge can be at most 65,535 pixels."_s},
        {"edge missing", changed("web", [](auto& s) { s.longEdge.reset(); }), u"Enter the long edge in pixels."_s},
        {"box 65535", changed("custom", [](auto& s) { s.sizeRule = PhotoSizeRule::exact; s.width = 65535; s.height = 65535; }),
         std::nullopt},
        {"box 65536", changed("custom", [](auto& s) { s.sizeRule = PhotoSizeRule::exact; s.width = 65536; s.height = 1; }),
         u"A side can be at most 65,535 pixels."_s},
        {"box width 0", changed("custom", [](auto& s) { s.sizeRule = PhotoSizeRule::exact; s.width = 0; s.height = 70000; }),
         u"Enter the width and the height in pixels."_s},
    };
    for (const ValidationCase& c : cases) EXPECT_EQ(refusalText(checkPhotoSpec(c.spec)), c.message) << c.name;
}

TEST(PhotoRecipes, QualityMapsToTheConvertersScales) {
    // The converter's JPEG scale runs the other way, with lower numbers for better pictures, so
    // quality 85 gives 4 and quality 1 gives 31.
    const std::vector<std::pair<int, int>> jpeg{{85, 4}, {82, 5}, {80, 6}, {88, 3}, {60, 11}, {24, 29}, {23, 31}, {1, 31}};
    for (const auto& [quality, scale] : jpeg) EXPECT_EQ(jpegQscaleForQuality(quality), scale) << quality;
    // The value 30 is skipped on purpose: quality 24 gives 29 and quality 23 goes straight to 31.
    // The loop keeps it from coming back anywhere in the range.
    for (int quality = 1; quality <= 100; ++quality) EXPECT_NE(jpegQscaleForQuality(quality), 30);
    // These values agree with (100 − quality) × 0.63, rounded: quality 80 gives 12.6 and so 13,
    // quality 1 gives 62.37 and so 62. Here, too, a lower number means a better picture.
    const std::vector<std::pair<int, int>> avif{{100, 0}, {85, 9}, {80, 13}, {60, 25}, {1, 62}};
    for (const auto& [quality, crf] : avif) EXPECT_EQ(avifCrfForQuality(quality), crf) << quality;
}

// The defaults describe an upright, opaque picture: 1 is the EXIF orientation that needs no
// turning. The paths are fixed and never opened, because these tests look only at the arguments.
PictureArgsInput argsFor(const PhotoConvertSpec& spec, int width, int height, int orientation = 1,
                         bool alpha = false) {
    PictureArgsInput input;
    input.spec = spec;
    input.inputPath = u"/p/in.jpg"_s;
    input.outputPath = u"/p/out"_s;
    input.width = width;
    input.height = height;
    input.orientation = orientation;
    input.hasAlpha = alpha;
    return input;
}

QString graphOf(const QStringList& args) { return args.at(args.indexOf(u"-filter_complex"_s) + 1); }

TEST(PictureArgs, ASidewaysPhotoIsTurnedUprightAndScaledToItsLongEdge) {
    // Orientation 6 needs a quarter turn clockwise, so 4000 × 3000 becomes 3000 × 4000. The 1920
    // limit then applies to the height, and the width is 3000 × 1920 / 4000 = 1440.
    const QStringList args = buildPictureArgs(argsFor(recipe("web"), 4000, 3000, 6));
    // ffmpeg applies an input option to the -i that follows it. Placed after it, the option would
    // not stop ffmpeg from turning the picture itself, and the transpose would turn it a second
    // time.
    EXPECT_LT(args.indexOf(u"-noautorotate"_s), args.indexOf(u"-i"_s));
    EXPECT_EQ(graphOf(args), u"[0:v]sidedata=mode=delete:type=DISPLAYMATRIX,sidedata=mode=delete:type=31,"
                             u"transpose=clock,scale=1440:1920:flags=lanczos,format=yuvj420p[out]"_s);
    // The recipe's quality 82 arrives as 5 on the converter's scale.
    EXPECT_EQ(args.at(args.indexOf(u"-q:v"_s) + 1), u"5"_s);
    EXPECT_EQ(args.last(), u"/p/out"_s);
    // 1600 is already under 1920, so there is no scale step; a picture is not enlarged to reach
    // the long edge.
    EXPECT_FALSE(graphOf(buildPictureArgs(argsFor(recipe("web"), 1600, 1200, 6))).contains(u"scale"_s));
}

TEST(PictureArgs, SeeThroughPicturesAreMattedForJpegAndPremultipliedWhenScaledAsPng) {
    // JPEG has no transparency, so the picture is laid over a copy of itself painted white (255,
    // 255, 255).
    EXPECT_TRUE(graphOf(buildPictureArgs(argsFor(recipe("web"), 800, 600, 1, true)))
                    .contains(u"[fg][b0];[b0]lutrgb=r=255:g=255:b=255:a=255[bg];[bg][fg]overlay=format=rgb,"_s));
    PhotoConvertSpec png = recipe("web");
    png.format = PhotoFormat::png;
    png.longEdge = 400;
    // Scaling mixes neighbouring pixels. Colours are multiplied by their alpha first, so that the
    // hidden colour of see-through pixels does not bleed into the edges, and divided again
    // afterwards. The long edge of 400 halves 800 × 600 to 400 × 300.
    EXPECT_EQ(graphOf(buildPictureArgs(argsFor(png, 800, 600, 1, true))),
              u"[0:v]sidedata=mode=delete:type=DISPLAYMATRIX,sidedata=mode=delete:type=31,format=rgba,"
              u"premultiply=inplace=1,scale=400:300:flags=lanczos,unpremultiply=inplace=1,format=rgba[out]"_s);
    png.sizeRule = PhotoSizeRule::original;
    // Without scaling no pixels are mixed, so the round trip through premultiplied colours, which
    // could only cost precision, is left out.
    EXPECT_FALSE(graphOf(buildPictureArgs(argsFor(png, 800, 600, 1, true))).contains(u"premultiply"_s));
    PhotoConvertSpec webp = recipe("web_webp");
    EXPECT_TRUE(graphOf(buildPictureArgs(argsFor(webp, 800, 600))).endsWith(u"format=bgra[out]"_s));
}

TEST(PictureArgs, UnknownSizesGetFiltersThatNeverEnlarge) {
    PictureArgsInput unknown = argsFor(recipe("web"), 0, 0);
    // Unknown is an empty value, not the 0 passed above, so both sides are cleared here.
    unknown.width.reset();
    unknown.height.reset();
    // With no size to calculate from, the sum moves into the filter: min(iw, 1920) keeps a smaller
    // picture as it is, and -1 lets the other side follow in proportion. The commas are escaped
    // because a bare comma would end the filter.
    EXPECT_TRUE(graphOf(buildPictureArgs(unknown))
                    .contains(u"scale=w=if(gte(iw\\,ih)\\,min(iw\\,1920)\\,-1):h=if(gte(iw\\,ih)\\,-1\\,min(ih\\,1920))"
                              u":flags=lanczos"_s));
    PhotoConvertSpec box = recipe("custom");
    box.sizeRule = PhotoSizeRule::exact;
    box.width = 800;
    box.height = 600;
    box.cropToFill = true;
    unknown.spec = box;
    // "increase" scales until the picture covers the box, and the crop cuts off what sticks out:
    // 1600 × 900 becomes about 1067 × 600 and then 800 × 600.
    EXPECT_TRUE(graphOf(buildPictureArgs(unknown))
                    .contains(u"scale=800:600:force_original_aspect_ratio=increase:flags=lanczos,crop=800:600"_s));
    // A filled box has its size whatever the source is, so the target is known even when the
    // source's size is not.
    EXPECT_EQ(targetPixelSize(box, 1, std::nullopt, std::nullopt), (PixelSize{800, 600}));
}

TEST(PictureArgs, HeifInputKeepsItsOwnRotation) {
    PictureArgsInput heif = argsFor(recipe("web"), 4000, 3000, 6);
    // Orientation 6 is still set, but here the converter does the turning. The option that stops
    // it and the transpose both have to go, or the picture would end up wrong or turned twice.
    heif.autoRotate = true;
    const QStringList args = buildPictureArgs(heif);
    EXPECT_FALSE(args.contains(u"-noautorotate"_s));
    EXPECT_FALSE(graphOf(args).contains(u"transpose"_s));
}

TEST(PictureArgs, IconsStopAtThePicturesSmallerSide) {
    // The smaller side counts because the picture is cropped to a square first: from 80 × 100
    // comes 80 × 80, and 64 is the largest listed size that fits.
    EXPECT_EQ(iconSizes(recipe("icon"), 80, 100), (std::vector<int>{16, 24, 32, 48, 64}));
    // A picture smaller than every icon still gets the smallest one, so the list is never empty.
    EXPECT_EQ(iconSizes(recipe("icon_set"), 10, 10), std::vector<int>{16});
    const QStringList args = buildPictureArgs(argsFor(recipe("icon"), 100, 80));
    // For icons the output path is used as a folder, with one PNG for each size in it.
    EXPECT_EQ(args.filter(u"/p/out/icon-"_s),
              (QStringList{u"/p/out/icon-16.png"_s, u"/p/out/icon-24.png"_s, u"/p/out/icon-32.png"_s,
                           u"/p/out/icon-48.png"_s, u"/p/out/icon-64.png"_s}));
    // The picture is cropped and converted once and then split, so the number after "split" has to
    // match the number of sizes: five here.
    EXPECT_TRUE(graphOf(args).contains(u"crop=w=min(iw\\,ih):h=min(iw\\,ih),format=rgba,split=5[s0][s1][s2][s3][s4]"_s));
}

// A stand-in encoder whose output size follows the quality and the long edge,
// so the search's steps can be followed.
struct SizedEncoder {
    std::vector<std::pair<int, int>> calls;  // (quality, long edge)
    std::function<qsizetype(int quality, int edge)> size;
    std::optional<EncodedPicture> operator()(const PhotoConvertSpec& spec) {
        // A recipe without a long edge keeps the picture's own size, taken as 4000 here.
        const int edge = spec.sizeRule == PhotoSizeRule::longEdge ? *spec.longEdge : 4000;
        calls.emplace_back(spec.quality, edge);
        EncodedPicture encoded;
        encoded.spec = spec;
        // The content does not matter, but its length does: the search judges an attempt by the
        // number of bytes.
        encoded.bytes = QByteArray(size(spec.quality, edge), 'x');
        encoded.pixelSize = PixelSize{edge, edge * 3 / 4};
        return encoded;
    }
};

TEST(PhotoFitSearch, LowersTheQualityFirstThenTheSize) {
    const PhotoConvertSpec spec = recipe("under_1mb");
    const qint64 limit = *spec.maxBytes;
    // At the recipe's quality 85 this gives 1,275,000 bytes, over the limit of 1,048,576, so the
    // search has something to do.
    SizedEncoder qualityOnly{{}, [](int quality, int) { return qsizetype(quality) * 15000; }};
    EncodedPicture first = *qualityOnly(spec);
    // The first attempt is made outside the search and handed in, so its call is cleared to leave
    // only the search's own steps. std::ref makes the search record them in this object instead of
    // in a copy.
    qualityOnly.calls.clear();
    const auto byQuality = fitToFileSize(spec, first, limit, std::ref(qualityOnly));
    ASSERT_TRUE(byQuality);
    EXPECT_EQ(byQuality->spec.quality, 69);  // 69 × 15,000 fits in 1 MiB, 70 × 15,000 does not
    // The search starts with quality 60. That gives 900,000 bytes and fits, so the answer lies
    // between 60 and 85 and the size can stay.
    EXPECT_EQ(qualityOnly.calls.front(), (std::pair<int, int>{60, 4000}));
    EXPECT_EQ(fitNote(spec, byQuality->spec, byQuality->pixelSize, limit), u"Saved at quality 69 to fit in 1 MB."_s);

    // Here quality alone cannot do it: 60 × 4000 × 40 is 9,600,000 bytes, far over the limit, so
    // the long edge has to come down as well.
    SizedEncoder bySize{{}, [](int quality, int edge) { return qsizetype(quality) * edge * 40; }};
    first = *bySize(spec);
    bySize.calls.clear();
    const auto smaller = fitToFileSize(spec, first, limit, std::ref(bySize));
    ASSERT_TRUE(smaller);
    EXPECT_LE(smaller->bytes.size(), limit);
    // The recipe kept the original size; a smaller result has to switch to the long-edge rule to
    // say how large it became.
    EXPECT_EQ(smaller->spec.sizeRule, PhotoSizeRule::longEdge);
    EXPECT_EQ(bySize.calls[1].first, 85);  // a new size starts again at the recipe's quality
    EXPECT_TRUE(fitNote(spec, smaller->spec, smaller->pixelSize, limit).startsWith(u"Made "_s));

    // A PNG of a set size leaves the search nothing to lower: its quality does not count, and the
    // size was asked for exactly.
    PhotoConvertSpec exactPng = recipe("custom");
    exactPng.format = PhotoFormat::png;
    exactPng.sizeRule = PhotoSizeRule::exact;
    exactPng.width = exactPng.height = 100;
    SizedEncoder neverFits{{}, [](int, int) { return qsizetype(2000000); }};
    const auto stuck = fitToFileSize(exactPng, *neverFits(exactPng), limit, std::ref(neverFits));
    // The single call is the first attempt made in the line above; the search adds none of its
    // own.
    EXPECT_EQ(neverFits.calls.size(), 1u);
    // The attempt comes back although it is too large, so a value from the search does not prove
    // that the limit was met; the caller has to compare the size.
    EXPECT_GT(stuck->bytes.size(), limit);
}

TEST(PhotoConvertSummary, TellsWhatWasConvertedLeftAndSaved) {
    PhotoConvertRun run;
    // The savings add up to 1,258,291 bytes, which is 1.2 MB at 1,048,576 bytes each.
    for (const qint64 saved : {500000, 500000, 258291}) {
        PhotoConvertResult result;
        result.outputPath = u"/p/x.jpg"_s;
        result.originalBytes = 1000000;
        result.newBytes = 1000000 - saved;
        run.results.push_back(result);
    }
    EXPECT_EQ(photoConvertSummary(run, recipe("shrink")), u"Converted 3 photos, saved 1.2 MB."_s);
    // The same results give no saving here: "web" makes copies and keeps the originals, so no
    // space is gained.
    EXPECT_EQ(photoConvertSummary(run, recipe("web")), u"Converted 3 photos."_s);
    PhotoConvertResult left;
    left.leftAsIs = true;
    PhotoConvertResult failed;
    failed.error = u"The file is empty."_s;
    // The three conversions are replaced, so the summary has to open with none converted and then
    // tell, in a fixed order, what was left, what failed and that the run was stopped.
    run.results = {left, failed};
    run.stopped = true;
    EXPECT_EQ(photoConvertSummary(run, recipe("web")),
              u"No photos were converted. 1 was left as it is. 1 could not be converted. Stopped before the rest."_s);
}

}  // namespace
}  // namespace vlx
