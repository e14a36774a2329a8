/*
 * Turns one picture into icons, either packed in a single .ico file or as a folder of PNGs.
 * makeIcons has one converter run write a PNG per size into the temporary work folder, then checks
 * that each decodes before any result takes its final name. The .ico is packed in memory and
 * handed to placeConvertedCopy, while the folder goes through placeIconSet, which renames all the
 * PNGs as one journalled change. The PNG list and the size list run in parallel, so both must keep
 * the same order and length throughout.
 */
#include "app/media/photos/photo_icons.h"

#include "app/core/file_name_split.h"
#include "app/db/file_op_journal.h"
#include "app/db/library_database.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/carried_entry.h"
#include "app/file_changes/journalled/journalled_file_op.h"
#include "app/file_changes/journalled/journalled_partial_file.h"
#include "app/file_changes/journalled/left_file_stamp.h"
#include "app/media/photos/photo_placement.h"
#include "app/platform/file_ops/folder_creation.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

#include <memory>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

// Writes the lowest byte first, as the ICO format wants: 258 in two bytes becomes 02 01. Bits
// above the given byte count are dropped.
void appendLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

// A failed result still reports the source's size, and its error is the sentence for the user.
PhotoConvertResult iconFailure(const PhotoConvertItem& item, const QString& message) {
    PhotoConvertResult result;
    result.error = message;
    result.originalBytes = item.originalBytes;
    return result;
}

// The "photo_convert" entry of one icon of a set, which the icon's step
// carries for the start after a kill before the set's record.
TrackRecordEntry iconEntry(const PhotoConvertItem& item, const QString& folder, const QString& icon) {
    TrackRecordEntry entry;
    // Joined anew from the folder and item.fileName, because sourcePath may spell the name
    // differently from the file system.
    entry.sourcePath = QDir(QFileInfo(item.sourcePath).path()).filePath(item.fileName);
    entry.targetPath = icon;
    entry.originalFileName = item.fileName;
    entry.newFileName = QFileInfo(icon).fileName();
    entry.sourceDirectory = QFileInfo(item.sourcePath).path();
    entry.changedAt = QDateTime::currentDateTime();
    entry.source = kPhotoConvertSource;
    entry.changeType = QStringLiteral("photo_convert");
    // toStdString gives UTF-8, which the JSON library needs: dump throws on text in another
    // encoding.
    entry.details = QString::fromStdString(nlohmann::ordered_json{
        {"schemaVersion", 1},
        {"format", "pngIconSet"},
        {"iconSet", folder.toStdString()}}.dump());
    entry.batchId = item.batchId;
    return entry;
}

// The set's one entry: the folder, and each icon with the stamp of what it
// left there, so that its undo takes only those.
TrackRecordEntry iconSetEntry(const PhotoConvertItem& item, const QString& folder, const QStringList& icons) {
    // Made an array explicitly, so that a list without icons is written as [] and not as null.
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const QString& icon : icons) {
        nlohmann::ordered_json file{{"path", icon.toStdString()}};
        // An icon whose stamp cannot be taken is still listed, just without the stamp's key.
        if (const std::optional<FileStamp> stamp = fileStamp(icon)) {
            // The stamp arrives as JSON text and is parsed, so that it nests as an object instead
            // of a quoted string.
            file[kLeftFileDetailsKey] = nlohmann::ordered_json::parse(leftFileStampJson(*stamp).toStdString());
        }
        files.push_back(std::move(file));
    }
    // The folder is passed as the icon too, which makes it the entry's target path and new name.
    // The details set there are for a single icon and are replaced below.
    TrackRecordEntry entry = iconEntry(item, folder, folder);
    entry.details = QString::fromStdString(
        nlohmann::ordered_json{{"schemaVersion", 1}, {"format", "pngIconSet"}, {"files", files}}.dump());
    return entry;
}

}  // namespace

// The PNGs of the set take their names in the icon folder as one journalled
// change, recorded with the set's entry: all of them, or none when one
// cannot (the ones placed go back out of their names and are removed).
Result<QStringList> placeIconSet(const PhotoConvertItem& item, const QString& folder, const QString& base,
                                 const QList<QByteArray>& pngs, const std::vector<int>& sizes) {
    LibraryDatabase& database = *item.database;
    // Every PNG is written under a temporary name before the first rename, so a write that fails,
    // on a full disk for instance, ends the work while no icon has its final name.
    std::vector<std::unique_ptr<JournalledPartialFile>> written;
    for (const QByteArray& png : pngs) {
        written.push_back(std::make_unique<JournalledPartialFile>(database, folder, png, kPhotoConvertSource));
        if (!written.back()->written()) {
            qWarning().noquote() << QStringLiteral("PhotoConvertService: %1: %2")
                                        .arg(item.sourcePath, written.back()->written().error());
            return tl::make_unexpected(pictureWriteFailure(folder, png.size()));
        }
    }
    JournalledFileOp change(database, FileChangeOrigin{kPhotoConvertSource, item.batchId, std::nullopt});
    QStringList placed;
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        // With the base "cat" and size 32 the icon is called "cat-32.png".
        const QString target = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(base).arg(sizes[std::size_t(i)]));
        JournalledPartialFile& icon = *written[std::size_t(i)];
        const RenameResult renamed = change.rename(kFileOpPhotoCopy, *icon.written(), target,
                                                   stepDetailsCarrying(iconEntry(item, folder, target)));
        if (renamed.outcome != RenameOutcome::Done) {
            qWarning().noquote() << QStringLiteral("PhotoConvertService: %1: %2").arg(target, renamed.message);
            // What went back out of its name is its temporary file again.
            (void)change.putBack();
            // putBack may not manage every step. What unrecorded() still lists afterwards kept its
            // final name, so only the other icons are marked as returned.
            QSet<QString> stillPlaced;
            for (const TakenFileStep& step : change.unrecorded()) stillPlaced.insert(step.to);
            // `placed` grows by one per successful rename, so placed[j] belongs to written[j]. If
            // the third icon fails, only the first two are looked at; the third was never marked
            // as placed.
            for (qsizetype j = 0; j < placed.size(); ++j) {
                if (!stillPlaced.contains(placed[j])) written[std::size_t(j)]->markReturned();
            }
            return tl::make_unexpected(pictureWriteFailure(folder, pngs[i].size()));
        }
        // Marked only once the rename is done, since from here on the file belongs to the set
        // under its final name.
        icon.markPlaced();
        placed << target;
    }
    FileChangeRecord record{QDateTime::currentDateTime(), std::nullopt, {}, false};
    // The entries of the separate renames are swapped for the set's one entry, so six icons show
    // as a single change. The lambda holds references to locals, so the record must be used before
    // this function returns.
    record.also = [&](DbSession&, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
        entries.clear();
        entries.push_back(iconSetEntry(item, folder, placed));
        return {};
    };
    // Unrecorded, the steps stay open: the next start records each icon with the entry it carries.
    if (auto recorded = change.record(record); !recorded) {
        // A failed record is only logged. The icons already have their names, so the set still
        // counts as made.
        qWarning().noquote() << QStringLiteral("PhotoConvertService: track record write failed: ") +
                                    recorded.error().message;
    }
    return placed;
}

// The layout is a 6-byte header, one 16-byte directory entry per icon, then the PNG files whole
// and in the same order as their entries.
QByteArray packIcoFile(const QList<QByteArray>& pngs, const std::vector<int>& sizes) {
    QByteArray out;
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, quint32(pngs.size()), 2);
    // Offsets count from the start of the file. With two icons the first PNG starts at 6 + 32 =
    // 38, and if it has 500 bytes the second starts at 538.
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int size = sizes[std::size_t(i)];
        // The side has one byte in the entry, which ends at 255, so the format writes 256 as 0.
        const char side = char(size >= 256 ? 0 : size);
        // Width, height, palette size and a reserved byte. The palette size is 0 because the icons
        // have no palette.
        out.append(side).append(side).append(char(0)).append(char(0));
        // One colour plane, then 32 bits per pixel.
        appendLittleEndian(out, 1, 2);
        appendLittleEndian(out, 32, 2);
        appendLittleEndian(out, quint32(pngs[i].size()), 4);
        appendLittleEndian(out, offset, 4);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray& png : pngs) out += png;
    return out;
}

std::optional<QString> iconNotes(const PhotoConvertItem& item, const std::vector<int>& sizes,
                                 const QString& converterText) {
    QStringList sentences;
    // The full number of sizes for each format; a shorter list means the picture was too small for
    // the rest. These counts have to follow any change to the sizes iconSizes can return.
    const std::size_t tableSize = item.spec.format == PhotoFormat::ico ? 7 : 6;
    if (sizes.size() < tableSize && item.facts.width && item.facts.height) {
        // The shorter side sets the limit, so a 100 by 80 picture is called 80 px across. Taking
        // sizes.back() as the largest relies on ascending order.
        sentences << QStringLiteral("The picture is only %1 px across, so the icons stop at %2 px.")
                         .arg(std::min(*item.facts.width, *item.facts.height))
                         .arg(sizes.back());
    }
    if (item.animated) sentences << QStringLiteral("Only the first frame was used.");
    // This is reached only after a run that succeeded, so text on the error output means the
    // converter got through despite trouble with the picture.
    if (!converterText.isEmpty()) sentences << QStringLiteral("Part of the picture could not be read.");
    if (sentences.isEmpty()) return std::nullopt;
    return sentences.join(u' ');
}

// None means the run was stopped. Any other failure comes back as a result with its error set.
std::optional<PhotoConvertResult> makeIcons(const ProcessRunner& runner, const PhotoConvertItem& item,
                                            const QTemporaryDir& work) {
    const PhotoConvertSpec& spec = item.spec;
    const QString sourceFolder = QFileInfo(item.sourcePath).path();
    const QString destination = spec.outputFolder.value_or(QDir(sourceFolder).filePath(QStringLiteral("Converted")));
    if (auto made = makeFolders(destination); !made) {
        qWarning().noquote()
            << QStringLiteral("PhotoConvertService: %1: %2").arg(item.sourcePath, made.error().message);
        return iconFailure(item, folderCreationFailure(destination));
    }
    const std::vector<int> sizes = iconSizes(spec, item.facts.height, item.facts.width);
    const QString iconsFolder = work.filePath(QStringLiteral("icons"));
    if (!QDir().mkpath(iconsFolder)) return iconFailure(item, QStringLiteral("The icons could not be saved."));
    QStringList expected;
    // The converter is given the folder, not a file, so these names have to match the ones its
    // arguments produce. They follow the order of `sizes`, which the later steps index by.
    for (const int size : sizes) expected << QDir(iconsFolder).filePath(QStringLiteral("icon-%1.png").arg(size));
    const ConverterOutcome run =
        runConverter(runner, item.ffmpegPath, pictureArgsFor(item, spec, iconsFolder), expected, item.stop);
    if (run.stopped) return std::nullopt;
    if (run.error) return iconFailure(item, *run.error);
    QList<QByteArray> pngs;
    qint64 total = 0;
    for (const QString& file : expected) {
        QFile png(file);
        // A file that cannot be opened becomes empty bytes, which the decode check below turns
        // into the same error as a damaged PNG.
        const QByteArray bytes = png.open(QIODevice::ReadOnly) ? png.readAll() : QByteArray();
        if (QImage::fromData(bytes, "PNG").isNull())
            return iconFailure(item, QStringLiteral("The icon could not be made from this picture."));
        pngs << bytes;
        // This total is for the folder result. The .ico reports its own size, which includes the
        // header and the directory.
        total += bytes.size();
    }
    // Icons inside a set use this bare stem, while the suffix goes on the .ico or on the folder.
    const QString base = fileStemOf(item.fileName);
    PhotoConvertResult result;
    result.originalBytes = item.originalBytes;
    result.note = iconNotes(item, sizes, run.converterText);
    if (spec.format == PhotoFormat::ico) {
        const QByteArray ico = packIcoFile(pngs, sizes);
        auto placed = placeConvertedCopy(item, destination, base + spec.suffix, QStringLiteral(".ico"), ico);
        if (!placed) return iconFailure(item, placed.error());
        result.outputPath = *placed;
        result.newBytes = ico.size();
        return result;
    }
    const QString folder = freeOutputPath(destination, base + spec.suffix + QStringLiteral(" icons"), QString());
    // Kept until the icons are placed, because it tells removeMadeFolders which folders to take
    // away if they cannot be.
    const auto made = makeFolders(folder);
    if (!made) {
        qWarning().noquote()
            << QStringLiteral("PhotoConvertService: %1: %2").arg(item.sourcePath, made.error().message);
        return iconFailure(item, folderCreationFailure(folder));
    }
    auto placed = placeIconSet(item, folder, base, pngs, sizes);
    if (!placed) {
        // Every icon went back out of the set, so the folder made for it goes too.
        removeMadeFolders(*made);
        return iconFailure(item, placed.error());
    }
    result.outputPath = folder;
    result.newBytes = total;
    return result;
}

}  // namespace vlx
