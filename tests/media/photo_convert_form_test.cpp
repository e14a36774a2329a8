// The choices of the Convert photos dialog: which rows and notes it opens
// with, how choosing cards moves the destination and fills the custom form,
// the checks before a run, and the recipe the choices make.
#include "app/media/photos/photo_convert_form.h"

#include "app/media/photos/photo_shrink_estimate.h"
#include "tests/catalog/qt_printing.h"
#include "tests/support/refusal_text.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The note the shrink estimate leaves a picture of these facts with.
QString estimateNoteOf(const QString& path, const PictureFacts& facts) {
    // The extension goes in lower-cased with its dot, so "/p/a.jpg" gives ".jpg". The size is a
    // fixed 20,000,000 bytes, which leaves the path and the facts as the only things that can
    // change the note.
    return estimatePhotoShrink(u'.' + QFileInfo(path).suffix().toLower(), path, 20000000, facts).recommendation;
}

TEST(PhotoConvertForm, OpensWithTheConvertibleRowsAndTheNotesThatApply) {
    PictureFacts gif;
    gif.format = u"gif"_s;
    PictureFacts seeThrough;
    seeThrough.format = u"png"_s;
    seeThrough.width = 400;
    seeThrough.height = 300;
    seeThrough.hasAlpha = true;
    const auto request =
        photoConversionNotes({{u"/p/anim.gif"_s, u"anim.gif"_s, estimateNoteOf(u"/p/anim.gif"_s, gif)},
                              {u"/p/logo.png"_s, u"Logo.png"_s, estimateNoteOf(u"/p/logo.png"_s, seeThrough)},
                              {u"/p/raw.cr2"_s, u"raw.cr2"_s, u""_s}});
    ASSERT_TRUE(request);
    // The .cr2 row is dropped. The second path keeps the folder of the row's path but takes the
    // spelling of its name: "/p/logo.png" with "Logo.png" becomes "/p/Logo.png".
    EXPECT_EQ(request->paths, (QStringList{u"/p/anim.gif"_s, u"/p/Logo.png"_s}));
    ASSERT_EQ(request->notes.size(), 2u);
    // The animation note holds whatever format is picked, while the transparency note matters only
    // if the copies become JPEG.
    EXPECT_FALSE(request->notes[0].jpegOnly);
    EXPECT_TRUE(request->notes[1].jpegOnly);
    // When no row can be converted there is no request at all, rather than one with an empty list
    // of paths.
    EXPECT_FALSE(photoConversionNotes({{u"/p/raw.cr2"_s, u"raw.cr2"_s, {}}}));
    EXPECT_EQ(unconvertibleReason({u"/p/raw.cr2"_s, {}, {}}), std::optional(u"This picture format cannot be converted yet"_s));
    PictureFacts unread;
    unread.format = u"unknown"_s;
    // The extension alone would pass, since a .jpg can be converted. What refuses the row is the
    // text of the estimate's note, so that wording and the form's reading of it have to change
    // together.
    EXPECT_EQ(unconvertibleReason({u"/p/a.jpg"_s, {}, estimateNoteOf(u"/p/a.jpg"_s, unread)}),
              std::optional(u"This picture could not be read, so it cannot be converted"_s));
    EXPECT_EQ(convertDialogTitle({u"/p/a.jpg"_s}), u"Convert a.jpg"_s);
    EXPECT_EQ(convertButtonLabel({u"/p/a.jpg"_s, u"/p/b.jpg"_s}), u"Convert 2 photos"_s);
    EXPECT_EQ(convertingTitle({u"/p/a.jpg"_s}), u"Converting a.jpg"_s);
}

// One form is used throughout, so each card starts from the destination the last one left. "web"
// does not ask to replace the original itself; it stays in place because "shrink" had put it
// there.
TEST(PhotoConvertForm, CardsMoveTheDestinationAsTheFormatAllows) {
    PhotoConvertForm form;
    chooseRecipe(form, builtInPhotoSpec(u"shrink"_s));
    EXPECT_EQ(form.destination, PhotoDestination::inPlace);
    chooseRecipe(form, builtInPhotoSpec(u"web"_s));
    EXPECT_EQ(form.destination, PhotoDestination::inPlace);
    EXPECT_TRUE(buildSpecFromForm(form)->replaceOriginal);
    // An icon cannot take the place of its source, so the card has to move the destination. Left
    // in place, the recipe would be refused by the spec's own check.
    chooseRecipe(form, builtInPhotoSpec(u"icon"_s));
    EXPECT_EQ(form.destination, PhotoDestination::beside);
    EXPECT_FALSE(canReplaceOriginal(effectiveFormat(form)));
}

// "custom" is chosen second on purpose: it has no numbers of its own to show here, and the form is
// filled from the card that was active before it.
TEST(PhotoConvertForm, CustomTakesThePreviousRecipesChoices) {
    PhotoConvertForm form;
    chooseRecipe(form, builtInPhotoSpec(u"under_1mb"_s));
    chooseRecipe(form, builtInPhotoSpec(u"custom"_s));
    EXPECT_TRUE(form.limitSize);
    // The limit is held in bytes and has to come back as a text and a unit: 1,048,576 bytes read
    // as "1" and MB.
    EXPECT_EQ(form.sizeText, u"1"_s);
    EXPECT_EQ(form.sizeUnit, SizeUnit::mb);
    EXPECT_EQ(form.sizeMode, PhotoSizeMode::keep);

    PhotoConvertForm fromThumbnail;
    chooseRecipe(fromThumbnail, builtInPhotoSpec(u"thumbnail"_s));
    chooseRecipe(fromThumbnail, builtInPhotoSpec(u"custom"_s));
    EXPECT_EQ(fromThumbnail.sizeMode, PhotoSizeMode::longEdge);
    EXPECT_EQ(fromThumbnail.longEdgeText, u"512"_s);
    EXPECT_FALSE(fromThumbnail.limitSize);
    EXPECT_EQ(fromThumbnail.details, PhotoMetadata::none);
}

TEST(PhotoConvertForm, ChecksTheNumbersBeforeARun) {
    PhotoConvertForm form;
    chooseRecipe(form, builtInPhotoSpec(u"custom"_s));
    struct Case {
        const char* longEdge;
        bool valid;
    };
    // Both ends of the range are allowed: 8 and 20000 pass, 7 and 20001 do not, and text that is
    // no number is refused like a number out of range.
    for (const Case& c : {Case{"7", false}, Case{"8", true}, Case{"20000", true}, Case{"20001", false}, Case{"x", false}}) {
        form.longEdgeText = QString::fromLatin1(c.longEdge);
        // The check and the builder are asked about the same form, so a refusal with a message and
        // a missing spec always have to go together.
        EXPECT_EQ(refusalText(checkConvertForm(form, false)).has_value(), !c.valid) << c.longEdge;
        EXPECT_EQ(buildSpecFromForm(form).has_value(), c.valid) << c.longEdge;
    }
    // The bad edge is typed before the format changes to ICO, which shows that picking icons does
    // not switch off the check of the long edge.
    form.longEdgeText = u"7"_s;
    chooseCustomFormat(form, PhotoFormat::ico);
    EXPECT_EQ(refusalText(checkConvertForm(form, false)),
              std::optional(u"Type a long edge between 8 and 20000 pixels."_s));
    // The edge and the format are made valid again, so that the refusals below can come only from
    // the size limit.
    form.longEdgeText = u"1920"_s;
    chooseCustomFormat(form, PhotoFormat::jpeg);

    form.limitSize = true;
    // A comma works as the decimal sign: 0,5 MB is 0.5 × 1,048,576 = 524,288 bytes. 9 KB is 9,216
    // bytes, under the 10,240 minimum, and 1024 MB is exactly the maximum.
    const std::vector<std::tuple<const char*, SizeUnit, std::optional<qint64>>> sizes{
        {"0,5", SizeUnit::mb, 524288}, {"9", SizeUnit::kb, std::nullopt}, {"1024", SizeUnit::mb, 1073741824},
        {"1025", SizeUnit::mb, std::nullopt}};
    for (const auto& [text, unit, bytes] : sizes) {
        form.sizeText = QString::fromLatin1(text);
        form.sizeUnit = unit;
        const auto spec = buildSpecFromForm(form);
        // A refused form and a spec without a limit would both give nullopt here; the next check
        // tells them apart.
        EXPECT_EQ(spec ? spec->maxBytes : std::nullopt, bytes) << text;
        EXPECT_EQ(refusalText(checkConvertForm(form, false)).has_value(), !bytes) << text;
    }
    // The size is 0 and no folder is set, yet the folder's message is the one given, so the
    // destination is looked at before the size.
    form.sizeText = u"0"_s;
    form.destination = PhotoDestination::folder;
    EXPECT_EQ(refusalText(checkConvertForm(form, false)), std::optional(u"Choose the folder the copies go into."_s));
    form.folder = u"/p/out"_s;
    form.sizeText = u"2"_s;
    EXPECT_EQ(buildSpecFromForm(form)->outputFolder, std::optional(u"/p/out"_s));
    // The form is valid by now, so this refusal comes from the second argument alone.
    EXPECT_TRUE(refusalText(checkConvertForm(form, true))->startsWith(u"Another photo conversion is running."_s));
}

}  // namespace
}  // namespace vlx
