/*
 * Supplies the rules of an SDR preview that need no running process: which seconds to cut,
 * FFmpeg's arguments, how its progress and errors are read, and how previews are deleted. The clip
 * length is worked out first, since the start is centred by it, and both go into the argument
 * list. The deleting functions act only on paths with the names set in the header, so changing
 * those constants leaves clips under the old names behind.
 */
#include "app/media/transcode/hdr/sdr_preview.h"

#include "app/core/media_tool_input.h"
#include "app/media/transcode/tone_map_filter.h"
#include "app/platform/file_ops/empty_folder_removal.h"
#include "app/platform/file_ops/file_removal.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace vlx {

int sdrPreviewClipLength(double durationSeconds) {
    // Testing the limit first keeps a huge duration out of the int conversion below. There 7.9
    // seconds give 7, and 0.4 is floored to 0 and raised to 1.
    if (durationSeconds >= kSdrPreviewLongestClip) return kSdrPreviewLongestClip;
    return std::max(1, static_cast<int>(std::floor(durationSeconds)));
}

int sdrPreviewStart(double durationSeconds, int clipSeconds) {
    // For 25 seconds and a 10-second clip, 12.5 rounds to 13 and the start is 13 - 5 = 8. The
    // inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int half = static_cast<int>(std::lround(durationSeconds / 2.0));
    return std::clamp(half - clipSeconds / 2, 0, std::max(0, half));
}

QStringList sdrPreviewArgs(const QString& hdrKindName, const QString& inputPath, const QString& outputPath,
                           int clipSeconds, int startSeconds) {
    // value_or evaluates its argument even when the kind has a chain, so toneMapFilter must know
    // "hdr10" on every call.
    const QString chain = toneMapFilter(hdrKindName).value_or(*toneMapFilter(QStringLiteral("hdr10")));
    // -ss and -t stand before the input, so FFmpeg seeks to the start instead of decoding up to
    // it. -nostats keeps the running status out of the error lines. The "?" in "0:a:0?" lets a
    // file without sound pass, and the zero bitrate leaves the VP9 quality to -crf.
    return QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-y"),          QStringLiteral("-nostdin"),
                       QStringLiteral("-progress"),    QStringLiteral("pipe:1"),      QStringLiteral("-nostats"),
                       QStringLiteral("-ss"),          QString::number(startSeconds), QStringLiteral("-t"),
                       QString::number(clipSeconds)} +
           localInput(inputPath) +
           QStringList{QStringLiteral("-map"),     QStringLiteral("0:v:0"),      QStringLiteral("-map"),
                       QStringLiteral("0:a:0?"),   QStringLiteral("-vf"),        chain,
                       QStringLiteral("-c:v"),     QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"),
                       QStringLiteral("realtime"), QStringLiteral("-cpu-used"),  QStringLiteral("8"),
                       QStringLiteral("-b:v"),     QStringLiteral("0"),          QStringLiteral("-crf"),
                       QStringLiteral("28"),       QStringLiteral("-c:a"),       QStringLiteral("aac"),
                       QStringLiteral("-b:a"),     QStringLiteral("128k"),       outputPath};
}

std::optional<double> parseProgressSeconds(const QString& line) {
    // "out_time_us=2500000" gives 2.5. "N/A" or a negative value does not match, and a number too
    // big for 64 bits fails the conversion; both give nothing.
    static const QRegularExpression outTime(QStringLiteral("^out_time_(?:us|ms)=(\\d+)\\s*$"));
    const QRegularExpressionMatch match = outTime.match(line.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong micros = match.captured(1).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<double>(micros) / 1'000'000.0;
}

// The first match wins, so the order of the checks decides when the detail holds several errors.
// Needles must be lower case, like the lowered detail. The 5 minutes are written out and have to
// follow kPreviewTimeLimit.
QString sdrPreviewFailureText(std::optional<int> exitCode, const QString& detail) {
    if (!exitCode) return QStringLiteral("The preview took longer than 5 minutes, so VLX stopped it.");
    const QString text = detail.toLower();
    const auto any = [&](std::initializer_list<const char*> needles) {
        return std::any_of(needles.begin(), needles.end(),
                           [&](const char* needle) { return text.contains(QLatin1String(needle)); });
    };
    if (any({"no such file", "does not exist"})) {
        return QStringLiteral("VLX could not open the file. It may have been moved, renamed or its drive disconnected.");
    }
    if (any({"permission denied", "access is denied"})) {
        return QStringLiteral(
            "VLX is not allowed to read this file, or to write the preview to the temporary folder.");
    }
    if (any({"no space left"})) {
        return QStringLiteral("There is not enough free space in the temporary folder to write the preview.");
    }
    if (any({"invalid data found", "error while decoding"})) {
        return QStringLiteral("FFmpeg could not read the video. The file may be damaged or use an unsupported format.");
    }
    if (any({"no such filter", "unknown encoder"})) {
        return QStringLiteral(
            "This copy of VLX's FFmpeg is missing a part the preview needs. Reinstalling VLX restores it.");
    }
    return QStringLiteral("FFmpeg stopped before the preview was finished (exit code %1).").arg(*exitCode);
}

void removePreviewFolder(const QString& folder) {
    // Only folders this program made for previews are ever removed.
    if (!QFileInfo(folder).fileName().startsWith(kSdrPreviewFolderPrefix)) return;
    // A folder already gone counts as done, with no warning.
    if (!QFileInfo::exists(folder)) return;
    const FolderRemovalResult removed = removeFolderTree(folder);
    if (!removed.complete) {
        qWarning().noquote() << QStringLiteral("HdrSimulationService: could not remove %1: %2").arg(folder, removed.message);
    }
}

void deletePreviousPreview(const SdrPreviewClip& clip) {
    const QFileInfo file(clip.path);
    // Both the file and its folder must bear the preview names. The file goes first because the
    // folder is removed only when empty.
    if (file.fileName() != kSdrPreviewFileName || !file.dir().dirName().startsWith(kSdrPreviewFolderPrefix)) return;
    (void)removeFile(clip.path);
    (void)removeEmptyFolder(file.absolutePath());
}

}  // namespace vlx
