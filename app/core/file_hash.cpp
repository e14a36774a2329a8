#include "app/core/file_hash.h"

#include "app/platform/regular_file_reader.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <array>
#include <optional>

namespace vlx {
namespace {

// Feeds the file from its current position to its end; false on a read error.
bool addRestOfFile(QFile& file, QCryptographicHash& hash) {
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(chunk.data(), chunk.size());
        if (read < 0) return false;
        if (read == 0) return true;
        hash.addData(QByteArrayView(chunk.constData(), read));
    }
}

// One buffer per thread: a scan hashes thousands of small files in a row.
char* hashBuffer() {
    thread_local std::array<char, 64 * 1024> buffer;
    return buffer.data();
}

// Adds `length` bytes at `offset` exactly; false when fewer could be read.
bool addExactly(const platform::RegularFileReader& file, qint64 offset, qint64 length, QCryptographicHash& hash) {
    char* buffer = hashBuffer();
    while (length > 0) {
        const qint64 read = file.readAt(buffer, std::min<qint64>(length, 64 * 1024), offset);
        if (read <= 0) return false;
        hash.addData(QByteArrayView(buffer, read));
        offset += read;
        length -= read;
    }
    return true;
}

// Adds everything from `offset` to the end of the file as it is now. A
// regular file reads short only at its end, so a short read is the last one.
bool addToEnd(const platform::RegularFileReader& file, qint64 offset, QCryptographicHash& hash) {
    constexpr qint64 chunk = 64 * 1024;
    char* buffer = hashBuffer();
    for (;;) {
        const qint64 read = file.readAt(buffer, chunk, offset);
        if (read < 0) return false;
        hash.addData(QByteArrayView(buffer, read));
        if (read < chunk) return true;
        offset += read;
    }
}

std::optional<QByteArray> digestOf(const platform::RegularFileReader& file) {
    const qint64 length = file.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (length >= kSampledHashThreshold) {
        hash.addData(QByteArray::number(length));
        if (!addExactly(file, 0, kHashSampleSize, hash) ||
            !addExactly(file, length - kHashSampleSize, kHashSampleSize, hash)) {
            return std::nullopt;
        }
    } else if (!addToEnd(file, 0, hash)) {
        return std::nullopt;
    }
    return hash.result().toHex();
}

}  // namespace

QString computeFileHash(const QString& path, const Clock& clock) {
    return computeFileHash(platform::RegularFileReader(path), path, clock);
}

QString computeFileHash(const platform::RegularFileReader& file, const QString& path, const Clock& clock) {
    if (file.state() == platform::RegularFileReader::State::notAFile) return {};
    if (file.state() == platform::RegularFileReader::State::opened) {
        if (const std::optional<QByteArray> digest = digestOf(file)) return QString::fromLatin1(*digest);
        // A file that disappeared while being read is a missing file, not a read error.
        if (!platform::pathExists(path)) return {};
    }
    return QStringLiteral("hash_error_") + QString::number(clock.now().toMSecsSinceEpoch());
}

QString sha256HexDigest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Result<QString> sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tl::unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!addRestOfFile(file, hash)) {
        return tl::unexpected(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace vlx
