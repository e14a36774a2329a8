#pragma once

#include "app/media/photos/photo_convert_spec.h"
#include "app/media/photos/picture_args.h"
#include "app/media/photos/picture_facts.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace vlx {

class LibraryDatabase;
class ProcessRunner;

// The plan for one picture whose checks have passed.
struct PhotoConvertItem {
    QString sourcePath;
    QString fileName;  // as the file system spells it
    PhotoConvertSpec spec;
    bool replace = false;  // the result takes the original's place
    LibraryDatabase* database = nullptr;  // none: nothing goes to the Track Record or the library
    QString ffmpegPath;
    QString converterInput;  // what the converter reads: the source, or a lossless decode of a HEIF source
    PictureFacts facts;
    qint64 originalBytes = 0;
    std::optional<QByteArray> exifBlock;
    int orientation = 1;
    bool autoRotate = false;
    bool hasAlpha = false;
    bool animated = false;
    std::stop_token stop;
    std::optional<QString> batchId;
};

// One encode of a recipe.
struct EncodedPicture {
    PhotoConvertSpec spec;  // the recipe used (the fit search changes it)
    QByteArray bytes;
    std::optional<PixelSize> pixelSize;
    QString converterText;  // what the converter wrote to its error output, trimmed
    QStringList notes;
    std::optional<QString> error;  // when set, no bytes and no notes
};

// One converter run: none when it went well, else the sentence for the user.
struct ConverterOutcome {
    bool stopped = false;
    std::optional<QString> error;
    QString converterText;
};

// The converter's arguments for the item with `spec`, writing `output`.
QStringList pictureArgsFor(const PhotoConvertItem& item, const PhotoConvertSpec& spec, const QString& output);

// Longest a converter run may take.
inline constexpr std::chrono::seconds kConverterTimeLimit{300};

// Runs the converter behind the background-work gate (one run slot, waiting
// while it is paused), with the time limit, and checks that every expected
// file is there and not empty. Blocking: call it on a worker.
ConverterOutcome runConverter(const ProcessRunner& runner, const QString& ffmpeg, const QStringList& arguments,
                              const QStringList& expectedFiles, std::stop_token stop,
                              std::chrono::milliseconds timeLimit = kConverterTimeLimit);
// The user's sentence for what the converter wrote.
QString converterErrorMessage(const QString& converterText);

// Encodes the item with `spec` into `workFile` and carries its details over;
// none when the run was stopped. Blocking.
std::optional<EncodedPicture> encodePicture(const ProcessRunner& runner, const PhotoConvertItem& item,
                                            const PhotoConvertSpec& spec, const QString& workFile);

// Lowers the quality (lossy formats, down to 60), then the size, until the
// result fits in `limit` bytes, each step through `encode`; at most 8 size
// steps. The last result tried when nothing fits; none when stopped.
using PictureEncode = std::function<std::optional<EncodedPicture>(const PhotoConvertSpec&)>;
std::optional<EncodedPicture> fitToFileSize(const PhotoConvertSpec& spec, const EncodedPicture& first, qint64 limit,
                                            const PictureEncode& encode);
// "Made 1,536 px on its long edge, quality 60, to fit in 1 MB."
QString fitNote(const PhotoConvertSpec& original, const PhotoConvertSpec& final, std::optional<PixelSize> size,
                qint64 limit);
QString fitFailureMessage(const PhotoConvertSpec& spec, qint64 limit);

}  // namespace vlx
