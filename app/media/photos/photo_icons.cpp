#include "app/media/photos/photo_icons.h"

#include "app/db/file_op_journal.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/file_changes/journalled/new_sidecar_file.h"
#include "app/media/photos/photo_placement.h"
#include "app/platform/file_ops/folder_creation.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <nlohmann/json.hpp>

namespace vlx {
namespace {

void appendLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.append(char((value >> (8 * i)) & 0xFF));
}

PhotoConvertResult iconFailure(const PhotoConvertItem& item, const QString& message) {
    PhotoConvertResult result;
    result.error = message;
    result.originalBytes = item.originalBytes;
    return result;
}

// Each PNG of the set takes its name in the icon folder; the last one's
// record carries the set's entry.
Result<QStringList> placeIconSet(const PhotoConvertItem& item, const QString& folder, const QString& base,
                                 const QList<QByteArray>& pngs, const std::vector<int>& sizes) {
    QStringList placed;
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        NewSidecarFile file(*item.database, folder, pngs[i], kPhotoConvertSource, kFileOpPhotoCopy);
        const QString target = QDir(folder).filePath(QStringLiteral("%1-%2.png").arg(base).arg(sizes[std::size_t(i)]));
        if (file.writeError() || file.placeAt(target) != PlacementOutcome::Placed) {
            qWarning().noquote() << QStringLiteral("PhotoConvertService: %1: %2")
                                        .arg(item.sourcePath, file.writeError().value_or(file.message()));
            return tl::make_unexpected(pictureWriteFailure(folder, pngs[i].size()));
        }
        placed << target;
        const bool last = i + 1 == pngs.size();
        auto recorded = file.record([&](DbSession& session, std::vector<TrackRecordEntry>&) -> DbResult<void> {
            if (!last) return {};
            nlohmann::ordered_json files = nlohmann::ordered_json::array();
            for (const QString& path : placed) files.push_back(path.toStdString());
            TrackRecordEntry entry;
            entry.sourcePath = QDir(QFileInfo(item.sourcePath).path()).filePath(item.fileName);
            entry.targetPath = folder;
            entry.originalFileName = item.fileName;
            entry.newFileName = QFileInfo(folder).fileName();
            entry.sourceDirectory = QFileInfo(item.sourcePath).path();
            entry.changedAt = QDateTime::currentDateTime();
            entry.source = kPhotoConvertSource;
            entry.changeType = QStringLiteral("photo_convert");
            entry.details = QString::fromStdString(
                nlohmann::ordered_json{{"schemaVersion", 1}, {"format", "pngIconSet"}, {"files", files}}.dump());
            entry.batchId = item.batchId;
            if (auto saved = saveTrackRecordEntry(session, entry); !saved) return tl::make_unexpected(saved.error());
            return {};
        });
        if (!recorded) {
            qWarning().noquote() << QStringLiteral("PhotoConvertService: track record write failed: ") +
                                        recorded.error().message;
        }
    }
    return placed;
}

}  // namespace

QByteArray packIcoFile(const QList<QByteArray>& pngs, const std::vector<int>& sizes) {
    QByteArray out;
    appendLittleEndian(out, 0, 2);
    appendLittleEndian(out, 1, 2);
    appendLittleEndian(out, quint32(pngs.size()), 2);
    quint32 offset = 6 + 16 * quint32(pngs.size());
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int size = sizes[std::size_t(i)];
        const char side = char(size >= 256 ? 0 : size);
        out.append(side).append(side).append(char(0)).append(char(0));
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
    const std::size_t tableSize = item.spec.format == PhotoFormat::ico ? 7 : 6;
    if (sizes.size() < tableSize && item.facts.width && item.facts.height) {
        sentences << QStringLiteral("The picture is only %1 px across, so the icons stop at %2 px.")
                         .arg(std::min(*item.facts.width, *item.facts.height))
                         .arg(sizes.back());
    }
    if (item.animated) sentences << QStringLiteral("Only the first frame was used.");
    if (!converterText.isEmpty()) sentences << QStringLiteral("Part of the picture could not be read.");
    if (sentences.isEmpty()) return std::nullopt;
    return sentences.join(u' ');
}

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
    for (const int size : sizes) expected << QDir(iconsFolder).filePath(QStringLiteral("icon-%1.png").arg(size));
    const ConverterOutcome run =
        runConverter(runner, item.ffmpegPath, pictureArgsFor(item, spec, iconsFolder), expected, item.stop);
    if (run.stopped) return std::nullopt;
    if (run.error) return iconFailure(item, *run.error);
    QList<QByteArray> pngs;
    qint64 total = 0;
    for (const QString& file : expected) {
        QFile png(file);
        const QByteArray bytes = png.open(QIODevice::ReadOnly) ? png.readAll() : QByteArray();
        if (QImage::fromData(bytes, "PNG").isNull())
            return iconFailure(item, QStringLiteral("The icon could not be made from this picture."));
        pngs << bytes;
        total += bytes.size();
    }
    const QString base = QFileInfo(item.fileName).completeBaseName();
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
    if (auto made = makeFolders(folder); !made) {
        qWarning().noquote()
            << QStringLiteral("PhotoConvertService: %1: %2").arg(item.sourcePath, made.error().message);
        return iconFailure(item, folderCreationFailure(folder));
    }
    auto placed = placeIconSet(item, folder, base, pngs, sizes);
    if (!placed) return iconFailure(item, placed.error());
    result.outputPath = folder;
    result.newBytes = total;
    return result;
}

}  // namespace vlx
