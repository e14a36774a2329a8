#include "app/core/file_io.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vlx {

tl::expected<void, QString> writeFileAtomically(const QString& path, const QByteArray& data,
                                                const QString& tempSuffix) {
    const QString tempPath = path + tempSuffix;
    const QByteArray nativeTemp = QFile::encodeName(tempPath);
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return tl::make_unexpected(QStringLiteral("Could not create %1: %2")
                                       .arg(tempPath, QString::fromLocal8Bit(std::strerror(errno))));
    }
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            const QString err = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return tl::make_unexpected(QStringLiteral("Could not write %1: %2").arg(tempPath, err));
        }
        written += n;
    }
    const int synced = ::fsync(fd);
    const int syncError = errno;
    const int closed = ::close(fd);
    if (synced != 0 || closed != 0) {
        const int error = synced != 0 ? syncError : errno;
        std::remove(nativeTemp.constData());
        return tl::make_unexpected(QStringLiteral("Could not flush %1: %2")
                                       .arg(tempPath, QString::fromLocal8Bit(std::strerror(error))));
    }
    if (std::rename(nativeTemp.constData(), QFile::encodeName(path).constData()) != 0) {
        return tl::make_unexpected(QStringLiteral("Could not replace %1: %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {};
}

tl::expected<QByteArray, QString> readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return tl::make_unexpected(QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return tl::make_unexpected(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    }
    return data;
}

tl::expected<std::optional<QByteArray>, QString> readFileIfPresent(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<QByteArray>();
        return tl::make_unexpected(QStringLiteral("Could not open %1: %2")
                                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const QString err = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return tl::make_unexpected(QStringLiteral("Could not read %1: %2").arg(path, err));
        }
        data.append(buffer, n);
    }
    ::close(fd);
    return std::optional<QByteArray>(std::move(data));
}

QString setAsideStamp(const QDateTime& localTime) {
    QString stamp = localTime.toString(Qt::ISODateWithMs);
    stamp.replace(QLatin1Char(':'), QLatin1Char('-'));
    stamp.replace(QLatin1Char('.'), QLatin1Char('-'));
    return stamp;
}

tl::expected<QString, QString> setAsideUnreadable(const QString& path, const QDateTime& localTime) {
    const QString target = path + QStringLiteral(".unreadable-") + setAsideStamp(localTime);
    if (std::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0) {
        return tl::make_unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return target;
}

}  // namespace vlx
