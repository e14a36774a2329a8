#include "app/core/file_hash.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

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

std::optional<QByteArray> readExactly(QFile& file, qint64 size) {
    QByteArray data = file.read(size);
    if (data.size() != size) return std::nullopt;
    return data;
}

std::optional<QByteArray> digestOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 length = file.size();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (length >= kSampledHashThreshold) {
        const std::optional<QByteArray> head = readExactly(file, kHashSampleSize);
        if (!head || !file.seek(length - kHashSampleSize)) return std::nullopt;
        const std::optional<QByteArray> tail = readExactly(file, kHashSampleSize);
        if (!tail) return std::nullopt;
        hash.addData(QByteArray::number(length));
        hash.addData(*head);
        hash.addData(*tail);
    } else if (!addRestOfFile(file, hash)) {
        return std::nullopt;
    }
    return hash.result().toHex();
}

}  // namespace

QString computeFileHash(const QString& path, const Clock& clock) {
    if (!QFileInfo(path).isFile()) return {};
    if (const std::optional<QByteArray> digest = digestOf(path)) return QString::fromLatin1(*digest);
    // A file that disappeared since the test above is a missing file, not a read error.
    if (!QFileInfo::exists(path)) return {};
    return QStringLiteral("hash_error_") + QString::number(clock.now().toMSecsSinceEpoch());
}

QFuture<QString> hashFileInBackground(const QString& path) {
    return QtConcurrent::run([path] { return computeFileHash(path); });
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
