/*
 * Holds the rules behind the convert dialog as free functions over a PhotoConvertForm, which the
 * caller owns and passes in. Rows are first filtered into a request with its notes; chooseRecipe
 * and chooseCustomFormat then change the form while keeping its destination possible for the
 * format. Before a start, checkConvertForm gives the sentence to show and buildSpecFromForm turns
 * the same form into a recipe. Both parse the typed texts with pixelText and sizeBytes, so they
 * agree on what a valid number is.
 */
#include "app/media/photos/photo_convert_form.h"

#include "app/media/photos/photo_convert_service.h"
#include "app/media/photos/photo_shrink_estimate.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace vlx {
namespace {

constexpr qint64 kFormMebibyte = 1048576;

// Both ends of the range are allowed, and spaces around the number are ignored: " 1920 " gives
// 1920, while "7", "12.5" and an empty text give none.
std::optional<int> pixelText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 8 || value > 20000) return std::nullopt;
    return value;
}

std::optional<qint64> sizeBytes(const PhotoConvertForm& form) {
    bool ok = false;
    const double value = QString(form.sizeText.trimmed()).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0) return std::nullopt;
    const qint64 bytes = std::llround(value * (form.sizeUnit == SizeUnit::kb ? 1024.0 : double(kFormMebibyte)));
    // The limits are 10 KB and 1 GB in bytes, the same ones checkConvertForm names in its message.
    if (bytes < 10240 || bytes > 1073741824) return std::nullopt;
    return bytes;
}

bool isCustom(const PhotoConvertForm& form) { return form.chosen.id == QStringLiteral("custom"); }

PhotoSizeRule ruleOf(PhotoSizeMode mode) {
    switch (mode) {
        case PhotoSizeMode::keep:
            return PhotoSizeRule::original;
        case PhotoSizeMode::longEdge:
            return PhotoSizeRule::longEdge;
        case PhotoSizeMode::exact:
            break;
    }
    return PhotoSizeRule::exact;
}

PhotoSizeMode modeOf(PhotoSizeRule rule) {
    switch (rule) {
        case PhotoSizeRule::original:
            return PhotoSizeMode::keep;
        case PhotoSizeRule::longEdge:
            return PhotoSizeMode::longEdge;
        case PhotoSizeRule::exact:
            break;
    }
    return PhotoSizeMode::exact;
}

// Moves only a form set to replace; a chosen folder stays. It reads the effective format, so the
// new recipe or custom format must already be stored in the form.
void leaveReplaceForIcons(PhotoConvertForm& form) {
    if (form.destination == PhotoDestination::inPlace && !canReplaceOriginal(effectiveFormat(form)))
        form.destination = PhotoDestination::beside;
}

}  // namespace

std::optional<QString> unconvertibleReason(const PhotoRow& row) {
    // Tested before the extension, so an unreadable picture of a supported format gets the
    // sentence that fits it.
    if (row.estimateNote == unreadablePictureNote())
        return QStringLiteral("This picture could not be read, so it cannot be converted");
    if (!isConvertiblePicture(row.path)) return QStringLiteral("This picture format cannot be converted yet");
    return std::nullopt;
}

std::optional<PhotoConvertRequest> photoConversionNotes(const std::vector<PhotoRow>& rows) {
    PhotoConvertRequest request;
    bool gif = false;
    bool transparency = false;
    for (const PhotoRow& row : rows) {
        if (row.path.toLower().endsWith(QStringLiteral(".gif"))) gif = true;
        if (row.estimateNote == transparentPictureNote()) transparency = true;
        if (!isConvertiblePicture(row.path)) continue;
        // The folder comes from the row's path but the name from currentFileName: "/a/old.jpg"
        // with the current name "new.jpg" is requested as "/a/new.jpg".
        request.paths << QDir(QFileInfo(row.path).path()).filePath(row.currentFileName);
    }
    if (request.paths.isEmpty()) return std::nullopt;
    if (gif) request.notes.push_back({false, QStringLiteral("An animated GIF converts its first frame.")});
    if (transparency) {
        request.notes.push_back({true, QStringLiteral("Pictures with see-through areas get a white background as JPEG. "
                                                      "Choose PNG, WebP or an icon to keep them see-through.")});
    }
    return request;
}

PhotoFormat effectiveFormat(const PhotoConvertForm& form) {
    return isCustom(form) ? form.customFormat : form.chosen.format;
}

bool canReplaceOriginal(PhotoFormat format) { return !isIconFormat(format); }

void chooseRecipe(PhotoConvertForm& form, const PhotoConvertSpec& recipe) {
    const PhotoConvertSpec previous = form.chosen;
    // Only a change from another recipe fills the custom fields. Choosing "Custom" again while it
    // is already chosen keeps what the user has typed.
    if (recipe.id == QStringLiteral("custom") && previous.id != QStringLiteral("custom")) {
        form.customFormat = previous.format;
        form.sizeMode = modeOf(previous.sizeRule);
        if (previous.longEdge) form.longEdgeText = QString::number(*previous.longEdge);
        form.quality = previous.quality;
        form.details = previous.metadata;
        form.cropToFill = previous.cropToFill;
        form.limitSize = previous.maxBytes.has_value();
        if (previous.maxBytes) {
            // Whole mebibytes are shown in MB, the rest in KB: 2097152 becomes "2" MB, while
            // 512000 becomes 512000 / 1024 = "500" KB.
            const bool wholeMebibytes = *previous.maxBytes % kFormMebibyte == 0;
            form.sizeUnit = wholeMebibytes ? SizeUnit::mb : SizeUnit::kb;
            form.sizeText = QString::number(wholeMebibytes ? *previous.maxBytes / kFormMebibyte : *previous.maxBytes / 1024);
        }
    }
    // Stored before the destination is settled, because leaveReplaceForIcons looks at the form's
    // chosen recipe. A recipe that neither replaces nor makes icons leaves the destination as it
    // was.
    form.chosen = recipe;
    if (recipe.replaceOriginal) {
        form.destination = PhotoDestination::inPlace;
    } else {
        leaveReplaceForIcons(form);
    }
}

void chooseCustomFormat(PhotoConvertForm& form, PhotoFormat format) {
    form.customFormat = format;
    leaveReplaceForIcons(form);
}

Result<void> checkConvertForm(const PhotoConvertForm& form, bool conversionRunning) {
    using Refused = tl::unexpected<QString>;
    if (form.destination == PhotoDestination::folder && !form.folder)
        return Refused(QStringLiteral("Choose the folder the copies go into."));
    // Only the fields in use are checked: a bad width does not block a long-edge conversion, and a
    // size limit is ignored for icons.
    if (isCustom(form)) {
        if (form.sizeMode == PhotoSizeMode::longEdge && !pixelText(form.longEdgeText))
            return Refused(QStringLiteral("Type a long edge between 8 and 20000 pixels."));
        if (form.sizeMode == PhotoSizeMode::exact && (!pixelText(form.widthText) || !pixelText(form.heightText)))
            return Refused(QStringLiteral("Type a width and height between 8 and 20000 pixels."));
        if (form.limitSize && !isIconFormat(form.customFormat) && !sizeBytes(form))
            return Refused(QStringLiteral("Type a file size between 10 KB and 1 GB."));
    }
    // Comes last, so mistakes in the form are reported first even while another conversion is
    // running.
    if (conversionRunning) {
        return Refused(
            QStringLiteral("Another photo conversion is running. Wait for it to finish (Processing, top right) "
                           "before starting this one."));
    }
    return {};
}

std::optional<PhotoConvertSpec> buildSpecFromForm(const PhotoConvertForm& form) {
    // Starting from the chosen recipe keeps the fields the form does not offer, such as the id and
    // the suffix.
    PhotoConvertSpec spec = form.chosen;
    if (isCustom(form)) {
        spec.format = form.customFormat;
        spec.sizeRule = ruleOf(form.sizeMode);
        spec.longEdge = pixelText(form.longEdgeText);
        spec.width = pixelText(form.widthText);
        spec.height = pixelText(form.heightText);
        spec.cropToFill = form.cropToFill;
        spec.quality = int(std::lround(form.quality));
        spec.metadata = form.details;
        const bool limited = form.limitSize && !isIconFormat(form.customFormat);
        spec.maxBytes = limited ? sizeBytes(form) : std::nullopt;
        // A text that does not parse matters only for the size mode in use; for the others the
        // field simply stays empty.
        if (form.sizeMode == PhotoSizeMode::longEdge && !spec.longEdge) return std::nullopt;
        if (form.sizeMode == PhotoSizeMode::exact && (!spec.width || !spec.height)) return std::nullopt;
        if (limited && !spec.maxBytes) return std::nullopt;
    }
    // The destination in the form has the last word over the recipe's own replaceOriginal. A
    // missing folder is not refused here but in checkConvertForm.
    spec.replaceOriginal = form.destination == PhotoDestination::inPlace;
    spec.outputFolder = form.destination == PhotoDestination::folder ? form.folder : std::nullopt;
    return spec;
}

QString convertDialogTitle(const QStringList& paths) {
    if (paths.size() > 1) return QStringLiteral("Convert %1 photos").arg(paths.size());
    // value(0) yields an empty string for an empty list, where indexing would be out of bounds.
    return QStringLiteral("Convert ") + QFileInfo(paths.value(0)).fileName();
}

QString convertButtonLabel(const QStringList& paths) {
    return paths.size() > 1 ? QStringLiteral("Convert %1 photos").arg(paths.size()) : QStringLiteral("Convert");
}

QString convertingTitle(const QStringList& paths) {
    if (paths.size() > 1) return QStringLiteral("Converting %1 photos").arg(paths.size());
    return QStringLiteral("Converting ") + QFileInfo(paths.value(0)).fileName();
}

}  // namespace vlx
