/*
 * Converts pictures one after another, each ending in a PhotoConvertResult, or in none when the
 * run was stopped during it. convertPhoto checks the file, gathers what is known about it in a
 * PhotoConvertItem and prepares the converter's input; it then hands over to makeIcons or to
 * convertToFile, which encodes, fits the size limit and places the result. A picture that fails
 * does not end the run: convertPhotos records it and goes on. Existing files are replaced only
 * when the recipe asks for it and the format is not an icon.
 */
#include "app/media/photos/photo_convert_service.h"

#include "app/core/file_name_split.h"
#include "app/core/small_helpers.h"
#include "app/media/photos/heif_decoder.h"
#include "app/media/photos/photo_encoder.h"
#include "app/media/photos/photo_exif.h"
#include "app/media/photos/photo_icons.h"
#include "app/media/photos/photo_placement.h"
#include "app/media/photos/picture_animation.h"
#include "app/media/photos/picture_caches.h"
#include "app/platform/file_ops/folder_creation.h"
#include "app/platform/file_ops/path_access_check.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace vlx {
namespace {

// Lower case and without dots, as isConvertiblePicture compares them.
const QStringList& convertibleExtensions() {
    static const QStringList list{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("bmp"),
                                  QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("avif"),
                                  QStringLiteral("heic"), QStringLiteral("heif")};
    return list;
}

// sourcePath stays empty here, because convertPhotos fills it in for every result it records.
PhotoConvertResult failure(const QString& message, std::optional<qint64> originalBytes = std::nullopt) {
    PhotoConvertResult result;
    result.error = message;
    result.originalBytes = originalBytes;
    return result;
}

// The extensions a replaced picture may keep for each format.
bool formatAccepts(PhotoFormat format, const QString& lowerExtension) {
    // Expects the extension in lower case with its dot. Replacing "a.JPEG" as JPEG thus keeps
    // "JPEG" in its original spelling, while "a.png" gets the JPEG extension. Icon formats accept
    // none.
    switch (format) {
        case PhotoFormat::jpeg:
            return QStringList{QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".jpe"),
                               QStringLiteral(".jfif")}
                .contains(lowerExtension);
        case PhotoFormat::png:
        case PhotoFormat::webp:
        case PhotoFormat::avif:
            return lowerExtension == photoFormatExtension(format);
        default:
            return false;
    }
}

// The file name as the file system spells it: on a mount that ignores
// letter case the resolved name may differ from the one asked for.
QString onDiskFileName(const QString& path) {
    // canonicalFilePath also follows symbolic links, so the resolved name is used only if it
    // differs in nothing but letter case. Otherwise a link would hand over its target's name. It
    // is empty for a missing file, and then the asked name stands.
    const QString asked = QFileInfo(path).fileName();
    const QString resolved = QFileInfo(QFileInfo(path).canonicalFilePath()).fileName();
    return !resolved.isEmpty() && resolved.compare(asked, Qt::CaseInsensitive) == 0 ? resolved : asked;
}

std::optional<PhotoConvertResult> convertToFile(const ProcessRunner& runner, const PhotoConvertItem& item,
                                                const QTemporaryDir& work) {
    const PhotoConvertSpec& spec = item.spec;
    const QString sourceFolder = QFileInfo(item.sourcePath).path();
    // A replacement stays in the source's folder. A copy goes to the chosen folder or, without
    // one, to "Converted" beside the source.
    const QString destination = item.replace ? sourceFolder
                                             : spec.outputFolder.value_or(QDir(sourceFolder).filePath(
                                                   QStringLiteral("Converted")));
    if (!item.replace) {
        // Done before encoding, so a folder that cannot be created is reported without the long
        // work.
        if (auto made = makeFolders(destination); !made) {
            qWarning().noquote()
                << QStringLiteral("PhotoConvertService: %1: %2").arg(item.sourcePath, made.error().message);
            return failure(folderCreationFailure(destination), item.originalBytes);
        }
    }
    const QString base = fileStemOf(item.fileName);
    const QString sourceExtension = dottedExtensionOf(item.fileName);
    const QString extension = item.replace && formatAccepts(spec.format, sourceExtension.toLower())
                                  ? sourceExtension
                                  : photoFormatExtension(spec.format);
    const std::optional<PixelSize> target =
        targetPixelSize(spec, item.orientation, item.facts.height, item.facts.width);
    // WebP cannot store a longer side, so this is refused with a clear sentence before the
    // converter starts.
    if (spec.format == PhotoFormat::webp && target && std::max(target->width, target->height) > 16383) {
        return failure(QStringLiteral("WebP pictures can be at most 16,383 pixels on a side. Pick a smaller size."),
                       item.originalBytes);
    }
    const QString workFile = work.filePath(QStringLiteral("encoded") + photoFormatExtension(spec.format));
    // Every attempt writes to the same work file, so the result of an attempt has to be used
    // through the returned bytes, not through the file.
    const auto encode = [&](const PhotoConvertSpec& tried) { return encodePicture(runner, item, tried, workFile); };
    std::optional<EncodedPicture> encoded = encode(spec);
    // No value at all means the run was stopped; an error of this picture comes inside the value.
    // The two must stay apart, since only the first ends the whole run.
    if (!encoded) return std::nullopt;
    if (encoded->error) return failure(*encoded->error, item.originalBytes);
    // Text from the converter on a successful encode is taken as a sign of damage. A copy is still
    // written and gets a note, but an original is not overwritten with a partly blank picture.
    const bool damaged = !encoded->converterText.isEmpty();
    if (item.replace && damaged) {
        PhotoConvertResult left;
        left.leftAsIs = true;
        left.originalBytes = item.originalBytes;
        left.note = QStringLiteral("This picture is damaged, so it was left as it is.");
        return left;
    }
    QStringList sentences;
    // The search runs only when the first encode is too large: with a limit of 1048576 bytes, a
    // result of 900000 is kept as it is. fitToFileSize starts from that first result and makes
    // further ones through `encode`.
    if (spec.maxBytes && encoded->bytes.size() > *spec.maxBytes) {
        std::optional<EncodedPicture> fitted = fitToFileSize(spec, *encoded, *spec.maxBytes, encode);
        if (!fitted) return std::nullopt;
        if (fitted->error) return failure(*fitted->error, item.originalBytes);
        // The search may end with its best attempt still over the limit, so the size is tested
        // once more.
        if (fitted->bytes.size() > *spec.maxBytes) return failure(fitFailureMessage(spec, *spec.maxBytes), item.originalBytes);
        // The note reads from `fitted`, so it must be made before the move below.
        sentences << fitNote(spec, fitted->spec, fitted->pixelSize, *spec.maxBytes);
        encoded = std::move(fitted);
    }
    // Taken after the fitting, so the notes belong to the encode that is really saved.
    sentences << encoded->notes;
    if (item.animated) sentences << QStringLiteral("Only the first frame was converted.");
    if (item.facts.hasAlpha.value_or(false) && (spec.format == PhotoFormat::jpeg || spec.format == PhotoFormat::avif))
        sentences << QStringLiteral("Transparency became white.");
    // photoConvertSummary looks for this exact sentence to count damaged pictures.
    if (damaged) sentences << QStringLiteral("Part of the picture could not be read.");
    const std::optional<QString> note = sentences.isEmpty() ? std::nullopt : std::optional(sentences.join(u' '));
    if (item.replace) {
        // The encoder's own pixel size is preferred; the calculated target stands in when it
        // reports none.
        return replaceOriginalWithSmaller(item, encoded->bytes, extension, note,
                                          encoded->pixelSize ? encoded->pixelSize : target);
    }
    auto placed = placeConvertedCopy(item, destination, base + spec.suffix, extension, encoded->bytes);
    if (!placed) return failure(placed.error(), item.originalBytes);
    PhotoConvertResult result;
    result.outputPath = *placed;
    result.originalBytes = item.originalBytes;
    result.newBytes = encoded->bytes.size();
    result.note = note;
    return result;
}

}  // namespace

bool isConvertiblePicture(const QString& path) {
    return convertibleExtensions().contains(pathExtensionOf(path).toLower());
}

PhotoConvertService::PhotoConvertService(LibraryDatabase& database, FfmpegLocator locator, ProcessRunner runner)
    : database_(database), locator_(std::move(locator)), runner_(std::move(runner)) {}

PhotoConvertRun PhotoConvertService::convertPhotos(const QStringList& paths, const PhotoConvertSpec& spec,
                                                   std::stop_token stop, const Progress& progress) const {
    PhotoConvertRun run;
    // Pictures of one run share an id, made only when there are at least two of them.
    const std::optional<QString> batchId = paths.size() >= 2 ? std::optional(newOperationId()) : std::nullopt;
    const int total = int(paths.size());
    for (int i = 0; i < total; ++i) {
        if (stop.stop_requested()) {
            run.stopped = true;
            return run;
        }
        if (progress) progress(i, total, paths[i]);
        // The batch is left at once when a picture is stopped midway. That picture gets no result,
        // so results may be shorter than paths, and the closing progress call is not made.
        std::optional<PhotoConvertResult> result = convertPhoto(paths[i], spec, batchId, stop);
        if (!result) {
            run.stopped = true;
            return run;
        }
        result->sourcePath = paths[i];
        run.results.push_back(std::move(*result));
    }
    // The closing call: done equals total and the path is empty, by which PhotoConvertJob tells it
    // from a picture's start.
    if (progress) progress(total, total, QString());
    return run;
}

std::optional<PhotoConvertResult> PhotoConvertService::convertPhoto(const QString& path, const PhotoConvertSpec& spec,
                                                                    const std::optional<QString>& batchId,
                                                                    std::stop_token stop) const {
    // The cheap checks come first, each with its own sentence, so no converter or temporary folder
    // is needed to refuse a picture.
    if (const Result<void> checked = checkPhotoSpec(spec); !checked) return failure(checked.error());
    if (!isConvertiblePicture(path)) return failure(QStringLiteral("VLX cannot convert this kind of file."));
    const QFileInfo info(path);
    if (!info.exists()) return failure(QStringLiteral("The file is no longer there."));
    if (!info.isFile() || !info.isReadable()) return failure(QStringLiteral("The file could not be opened."));
    if (info.size() == 0) return failure(QStringLiteral("The file is empty."), 0);

    PhotoConvertItem item;
    item.sourcePath = path;
    item.spec = spec;
    // Icons are always written as new files, even when the recipe says to replace.
    item.replace = spec.replaceOriginal && !isIconFormat(spec.format);
    item.database = &database_;
    item.originalBytes = info.size();
    item.stop = stop;
    item.batchId = batchId;
    // Only replacing needs this check, since a copy leaves the source untouched.
    if (item.replace && !checkFileOperationAccess(path)) {
        return failure(QStringLiteral("VLX only replaces pictures inside your library folders. Make a copy instead, "
                                      "or add this folder to the library."),
                       item.originalBytes);
    }
    const std::optional<QString> ffmpeg = locator_.ffmpegPath();
    if (!ffmpeg) {
        return failure(QStringLiteral("The picture converter is missing. Installing the ffmpeg package puts it back."),
                       item.originalBytes);
    }
    item.ffmpegPath = *ffmpeg;
    item.facts = readPictureFacts(path);
    item.animated = isAnimatedPicture(path, item.facts.format);
    // Only the first frame would survive a conversion, so an animated original is not replaced. A
    // copy goes on and gets a note in convertToFile.
    if (item.replace && item.animated) {
        PhotoConvertResult left;
        left.leftAsIs = true;
        left.originalBytes = item.originalBytes;
        left.note = QStringLiteral("Animated pictures are left as they are.");
        return left;
    }
    item.exifBlock = readExif(path, item.facts.format);
    // decodeHeifPicture already returns the picture upright. Its EXIF orientation is therefore not
    // read into the item, as applying it again would turn the picture twice. For other formats the
    // EXIF block comes first, and a TIFF without one is asked for its own orientation.
    if (item.facts.format == QStringLiteral("heif")) {
        item.autoRotate = true;
    } else if (item.exifBlock) {
        item.orientation = exifOrientation(*item.exifBlock);
    } else if (item.facts.format == QStringLiteral("tiff")) {
        item.orientation = readTiffOrientation(path);
    }
    item.fileName = onDiskFileName(path);
    // When the facts do not say, transparency is assumed except for JPEG and BMP. The white
    // background note in convertToFile is stricter and appears only when alpha is known.
    item.hasAlpha = item.facts.hasAlpha.value_or(item.facts.format != QStringLiteral("jpeg") &&
                                                 item.facts.format != QStringLiteral("bmp"));

    // The converter's own work files live in a private folder of the system's
    // temporary folder, which goes with every way out of this picture.
    const QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("vlx-photo-XXXXXX")));
    // The folder must outlive the encoding, which is why it is created here and passed on by
    // reference.
    if (!work.isValid()) return failure(QStringLiteral("The picture could not be saved."), item.originalBytes);
    item.converterInput = path;
    if (item.facts.format == QStringLiteral("heif")) {
        // This FFmpeg cannot read HEIF: the upright picture is handed over as
        // a lossless PNG.
        const QImage decoded = decodeHeifPicture(path);
        const QString upright = work.filePath(QStringLiteral("source.png"));
        if (decoded.isNull() || !decoded.save(upright, "PNG")) {
            return failure(QStringLiteral("This file could not be read as a picture. It may be damaged, or not a "
                                          "picture at all."),
                           item.originalBytes);
        }
        item.converterInput = upright;
        // The size now describes the upright PNG the converter will read, not what the file's
        // facts stated.
        item.facts.width = decoded.width();
        item.facts.height = decoded.height();
    }
    if (isIconFormat(spec.format)) return makeIcons(runner_, item, work);
    return convertToFile(runner_, item, work);
}

}  // namespace vlx
