#include "app/subtitles/files/subtitle_file_text.h"

#include <QFile>

namespace vlx {
namespace {

// The limit is a whole number of mebibytes and is named in that unit: the
// program's size display would write "32.0 MB" for it.
tl::unexpected<QString> tooLarge(const QString& path) {
    return tl::make_unexpected(
        QStringLiteral("%1 is larger than %2 MiB, too large to be a subtitle VLX can read; it was left as it is.")
            .arg(path)
            .arg(kLargestSubtitleFileBytes / (qint64{1024} * 1024)));
}

}  // namespace

Result<QByteArray> readSubtitleBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tl::make_unexpected(QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    }
    if (file.size() > kLargestSubtitleFileBytes) return tooLarge(path);
    // One byte more than allowed tells a file that grew since its size was read.
    QByteArray bytes = file.read(kLargestSubtitleFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        return tl::make_unexpected(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    }
    if (bytes.size() > kLargestSubtitleFileBytes) return tooLarge(path);
    return bytes;
}

Result<DecodedSubtitleText> readSubtitleFile(const QString& path) {
    auto bytes = readSubtitleBytes(path);
    if (!bytes) return tl::make_unexpected(bytes.error());
    return decodeSubtitleBytes(*bytes);
}

}  // namespace vlx
