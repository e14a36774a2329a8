/*
 * Dates pictures and camera videos by trying one source after another until one answers.
 * readPhotoExif does the reading through Exiv2 and turns failures into error results.
 * photoTakenDate treats such an error, or a missing date, as a reason to go on to names and then
 * the file time. takenDateOfCameraFile puts two video sources in front of that chain.
 */
#include "app/naming/recipes/photo_taken_date.h"

#include "app/catalog/names/filename_date.h"
#include "app/core/local_file_argument.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/naming/item_facts/file_parameter_tags.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <limits>
#include <mutex>

namespace vlx {

namespace {

// Exiv2 writes its own warnings to standard error, and its XMP parser must be
// set up once before any thread reads metadata.
void prepareExiv2() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

std::optional<QDateTime> exifDateTime(const std::string& text) {
    // "2026:08:04 18:30:05"; cameras without a clock write blanks or zeros.
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(text).trimmed(), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

}  // namespace

Result<PhotoExif> readPhotoExif(const QString& path) {
    const std::optional<std::string> local = localFileArgument(path);
    if (!local) return tl::make_unexpected(QStringLiteral("%1 is not a file on this computer.").arg(path));
    // Must come before the first Exiv2 call; threads arriving during the setup wait in call_once
    // until it is done.
    prepareExiv2();
    // Exiv2 throws on files it cannot open or parse. Catching here keeps exceptions from the
    // callers, who get an error result instead.
    try {
        auto image = Exiv2::ImageFactory::open(*local);
        image->readMetadata();
        PhotoExif facts;
        const Exiv2::ExifData& exif = image->exifData();
        if (const auto found = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal")); found != exif.end())
            facts.taken = exifDateTime(found->toString());
        if (const auto found = exif.findKey(Exiv2::ExifKey("Exif.Image.Model")); found != exif.end())
            facts.cameraModel = QString::fromStdString(found->toString()).trimmed();
        // The sizes are unsigned 32-bit values, so they are capped at the largest int before the
        // cast; a huge width cannot turn negative.
        facts.width = int(std::min<quint32>(image->pixelWidth(), std::numeric_limits<int>::max()));
        facts.height = int(std::min<quint32>(image->pixelHeight(), std::numeric_limits<int>::max()));
        return facts;
    } catch (const std::exception& error) {
        return tl::make_unexpected(QString::fromLocal8Bit(error.what()));
    }
}

Result<std::optional<QDateTime>> embeddedPhotoTakenDate(const QString& path) {
    return readPhotoExif(path).map([](const PhotoExif& facts) { return facts.taken; });
}

std::optional<QDateTime> photoTakenDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return std::nullopt;
    const auto embedded = embeddedPhotoTakenDate(path);
    if (!embedded) qWarning().noquote() << "PhotoTakenDate:" << path << "—" << embedded.error();
    // The first test asks whether the reading worked, the second whether the photo carried a date.
    if (embedded && *embedded) return *embedded;

    if (const auto stamp = parseFilenameDate(info.fileName())) return stamp->dateTime;
    QDir folder = info.dir();
    // For /a/b/c.jpg this tries b, then a, and stops at the root.
    while (!folder.isRoot() && !folder.dirName().isEmpty()) {
        if (const auto stamp = parseFilenameDate(folder.dirName())) return stamp->dateTime;
        if (!folder.cdUp()) break;
    }
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? std::optional<QDateTime>(modified) : std::nullopt;
}

std::optional<QDateTime> takenDateOfCameraFile(const ProcessRunner& runner, const QString& path) {
    if (isLibraryVideoFile(path)) {
        if (const auto named = takenDateFromPath(path)) return named;
        if (const auto recorded = videoRecordingDate(runner, path)) return recorded;
    }
    return photoTakenDate(path);
}

}  // namespace vlx
