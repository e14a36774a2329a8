/*
 * Names photos and audio files from what they carry and then runs that name through the local
 * rename options. fileParameterName sorts the path by kind, reads the file's tags or EXIF, and
 * uses that one reading twice: for the base name and for the facts the rename rules may ask for.
 * Stored library facts are fetched only when a rule needs them. A step that finds nothing usable
 * ends in no name rather than a placeholder.
 */
#include "app/yard/analysis/file_parameter_naming.h"

#include "app/catalog/names/filename_date.h"
#include "app/catalog/names/naming_text.h"
#include "app/catalog/scan/file_kinds.h"
#include "app/core/process_runner.h"
#include "app/naming/date_stamp.h"
#include "app/naming/item_facts/file_item_facts.h"
#include "app/naming/item_facts/file_parameter_tags.h"
#include "app/naming/item_facts/stored_item_facts.h"
#include "app/naming/recipes/photo_taken_date.h"

#include <QDebug>
#include <QFileInfo>

namespace vlx {
namespace {

std::optional<DateStamp> fileModifiedTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    const QDateTime modified = info.lastModified();
    if (!modified.isValid()) return std::nullopt;
    return DateStamp{modified, true};
}

// Tries the EXIF date, then a date in the file name, then the modification time. A failed EXIF
// read is logged and the later sources still get their turn.
std::optional<DateStamp> photoDate(const QString& path, const Result<PhotoExif>& exif) {
    if (!exif) qWarning().noquote() << QStringLiteral("PhotoTakenDate: ") + path + QStringLiteral(" — ") + exif.error();
    if (exif && exif->taken) return DateStamp{*exif->taken, true};
    if (const auto stamp = parseFilenameDate(lastSegmentOfPath(path)))
        return DateStamp{stamp->dateTime, stamp->hasTime};
    return fileModifiedTime(path);
}

// Built on first use and kept until the program ends, so the returned reference stays valid for
// callers without a runner of their own.
const ProcessRunner& defaultRunner() {
    static const ProcessRunner runner;
    return runner;
}

// A title alone is enough for a name; an artist without a title is not, and the file is then named
// by date.
std::optional<QString> audioName(const QString& path, const QString& extension, const MediaTags& tags,
                                 DateStampStyle captureDateFormat) {
    if (auto name = artistTitleName(tags.artist, extension, tags.title)) return name;
    const std::optional<DateStamp> date = tags.date ? tags.date : fileModifiedTime(path);
    if (!date) return std::nullopt;
    return formatDateStamp(date->time, date->hasTime, extension, captureDateFormat);
}

std::optional<QString> photoName(const QString& path, const QString& extension,
                                 const Result<PhotoExif>& exif, const FileParameterOptions& options) {
    const std::optional<DateStamp> date = photoDate(path, exif);
    if (!date) return std::nullopt;
    std::optional<QString> size;
    // The reader has to open the picture, so it is called only when the setting asks for
    // dimensions and a reader was handed in.
    if (options.local.photoAppendDimensions && options.pixelSize) size = options.pixelSize(path);
    return formatDateStamp(date->time, date->hasTime, extension, options.local.captureDateFormat, size);
}

}  // namespace

std::optional<QString> artistTitleName(const std::optional<QString>& artist, const QString& extension,
                                       const std::optional<QString>& title) {
    QString text = title.value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QString by = artist.value_or(QString()).trimmed();
    if (!by.isEmpty()) text = by + QStringLiteral(" - ") + text;
    // Cleaning can remove all the text, so emptiness is tested again here; otherwise the name
    // could be a bare extension.
    const QString clean = sanitizeFileName(text).trimmed();
    if (clean.isEmpty()) return std::nullopt;
    return sanitizeFileName(clean) + safeExtension(extension);
}

std::optional<QString> fileParameterName(const QString& path, const FileParameterOptions& options) {
    const std::optional<LibraryFileKind> kind = nonVideoMediaKind(path);
    if (!kind || *kind == LibraryFileKind::other) return std::nullopt;
    const QString extension = fileExtension(path);
    // The file is read once: what names it also gives the facts its rules read.
    std::optional<QString> name;
    ItemFacts own;
    if (*kind == LibraryFileKind::audio) {
        own =
            probeItemFacts(options.runner != nullptr ? *options.runner : defaultRunner(), path, options.ffprobeProgram);
        name = audioName(path, extension, mediaTagsOf(own), options.local.captureDateFormat);
    } else {
        const auto exif = readPhotoExif(path);
        name = photoName(path, extension, exif, options);
        // After a failed EXIF read the facts are built from an empty record, so a photo named by
        // its file date still reaches the rules.
        own = photoItemFacts(path, exif.value_or(PhotoExif{}));
    }
    if (!name) return std::nullopt;
    if (!localNamingReadsItemFacts(options.local)) return applyRenameProfile(*name, options.local);

    ItemFacts stored;
    if (options.storedFacts) {
        auto read = options.storedFacts(path);
        if (!read) {
            // Named without them, the file would get another name than its rules give.
            qWarning().noquote() << QStringLiteral("FileParameterNaming: library facts unreadable for ") + path +
                                        QStringLiteral(" — ") + read.error();
            return std::nullopt;
        }
        stored = std::move(*read);
    }
    // Without a reader `stored` is still empty here, and the rules work from the file's own facts.
    return applyRenameProfile(*name, options.local, combinedItemFacts(stored, own));
}

}  // namespace vlx
