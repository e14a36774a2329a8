#pragma once

#include "app/base/result.h"
#include "app/media/photos/photo_convert_spec.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vlx {

// A picture row of the Shrink & Convert list.
struct PhotoRow {
    QString path;
    QString currentFileName;
    QString estimateNote;  // the shrink estimate's sentence (photo_shrink_estimate.h)
};

// A note the dialog shows, some only when the result is a JPEG.
struct PhotoConvertNote {
    bool jpegOnly = false;
    QString text;
    bool operator==(const PhotoConvertNote&) const = default;
};

// What the Convert photos dialog is opened with.
struct PhotoConvertRequest {
    QStringList paths;
    std::vector<PhotoConvertNote> notes;
};

// The rows that can be converted, and the notes that apply to them; none
// when no row can be converted.
std::optional<PhotoConvertRequest> photoConversionNotes(const std::vector<PhotoRow>& rows);
// Why a row cannot be converted, shown in place of its note; none when it can.
std::optional<QString> unconvertibleReason(const PhotoRow& row);

enum class PhotoSizeMode { keep, longEdge, exact };
enum class PhotoDestination { beside, folder, inPlace };
enum class SizeUnit { kb, mb };

// The choices of the Convert photos dialog, which lives only while it is open.
struct PhotoConvertForm {
    PhotoConvertSpec chosen = builtInPhotoSpec(QStringLiteral("web"));
    PhotoFormat customFormat = PhotoFormat::jpeg;
    PhotoSizeMode sizeMode = PhotoSizeMode::longEdge;
    QString longEdgeText = QStringLiteral("1920");
    QString widthText = QStringLiteral("1024");
    QString heightText = QStringLiteral("1024");
    bool cropToFill = false;
    double quality = 82;
    PhotoMetadata details = PhotoMetadata::dateAndCamera;
    bool limitSize = false;
    QString sizeText = QStringLiteral("1");
    SizeUnit sizeUnit = SizeUnit::mb;
    PhotoDestination destination = PhotoDestination::beside;
    std::optional<QString> folder;
};

// The custom format while "Custom" is chosen, otherwise the recipe's.
PhotoFormat effectiveFormat(const PhotoConvertForm& form);
bool canReplaceOriginal(PhotoFormat format);

// Choosing a card: "Custom" after another recipe takes that recipe's
// choices; a replacing recipe chooses "Replace the originals", an icon
// recipe leaves it.
void chooseRecipe(PhotoConvertForm& form, const PhotoConvertSpec& recipe);
// Choosing the custom format; icons leave "Replace the originals".
void chooseCustomFormat(PhotoConvertForm& form, PhotoFormat format);

// Whether the run may start; it refuses with the sentence shown for the first
// check the choices fail.
[[nodiscard]] Result<void> checkConvertForm(const PhotoConvertForm& form, bool conversionRunning);
// The recipe the choices make; none while a number is not valid.
std::optional<PhotoConvertSpec> buildSpecFromForm(const PhotoConvertForm& form);

// "Convert 3 photos" or "Convert photo.jpg"; the primary button's label; the
// information bar's title after a start.
QString convertDialogTitle(const QStringList& paths);
QString convertButtonLabel(const QStringList& paths);
QString convertingTitle(const QStringList& paths);

}  // namespace vlx
