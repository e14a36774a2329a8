#include "app/views/dashboard/export/export_file_write.h"

#include "app/core/small_helpers.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace vlx {

namespace {

constexpr int kNameAttempts = 16;

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates the temporary file beside `path`; a name that is taken (a file or a
// link someone else put there) is left alone and another one tried.
tl::expected<int, QString> createTemporaryFile(const QString& path, QString& tempPath) {
    const QString base = path + QStringLiteral(".partial");
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        tempPath = attempt == 0 ? base : base + QLatin1Char('-') + newTemporaryNamePart();
        const int fd =
            ::open(QFile::encodeName(tempPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST)
            return tl::make_unexpected(QStringLiteral("Could not create %1: %2").arg(tempPath, systemError(errno)));
    }
    return tl::make_unexpected(QStringLiteral("Could not create a temporary file beside %1").arg(path));
}

tl::expected<void, QString> writeAll(int fd, const QByteArray& bytes, const QString& tempPath) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::make_unexpected(QStringLiteral("Could not write %1: %2").arg(tempPath, systemError(errno)));
        }
        written += n;
    }
    if (::fsync(fd) != 0)
        return tl::make_unexpected(QStringLiteral("Could not write %1: %2").arg(tempPath, systemError(errno)));
    return {};
}

// Makes the rename itself durable; a folder that cannot be opened for this
// does not make the export fail.
void syncFolderOf(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

tl::expected<void, QString> writeExportFileAtomically(const QString& path, const QByteArray& bytes) {
    QString tempPath;
    const auto created = createTemporaryFile(path, tempPath);
    if (!created) return tl::make_unexpected(created.error());
    const QByteArray nativeTemp = QFile::encodeName(tempPath);
    auto written = writeAll(*created, bytes, tempPath);
    if (::close(*created) != 0 && written)
        written = tl::make_unexpected(QStringLiteral("Could not write %1: %2").arg(tempPath, systemError(errno)));
    if (written && std::rename(nativeTemp.constData(), QFile::encodeName(path).constData()) != 0)
        written = tl::make_unexpected(QStringLiteral("Could not replace %1: %2").arg(path, systemError(errno)));
    if (!written) {
        // The temporary file is ours: we created it exclusively above.
        ::unlink(nativeTemp.constData());
        return written;
    }
    syncFolderOf(path);
    return {};
}

tl::expected<void, QString> writeTextFileAtomically(const QString& path, const QString& text) {
    return writeExportFileAtomically(path, text.toUtf8());
}

QString fileNameTimestamp(const QDate& today) {
    return today.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace vlx
