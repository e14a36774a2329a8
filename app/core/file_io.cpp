#include "app/core/file_io.h"

#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/system_error_text.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx {

namespace {

// The longest name a folder entry may have (NAME_MAX on Linux file systems).
constexpr qsizetype kMaxEntryNameBytes = 255;

constexpr char kUnique[] = ".XXXXXX";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr qsizetype kUniqueBytes = qsizetype(sizeof kUnique - 1);
constexpr qsizetype kTemporarySuffixBytes = qsizetype(sizeof kTemporarySuffix - 1);
// The most of the final name a temporary's name holds.
constexpr qsizetype kTemporaryNameRoom = kMaxEntryNameBytes - 1 - kUniqueBytes - kTemporarySuffixBytes;

// The final name as a temporary's name holds it: cut on a character boundary
// so that the whole stays one folder entry.
QByteArray nameInTemporary(QByteArray name) {
    if (name.size() > kTemporaryNameRoom) {
        qsizetype cut = kTemporaryNameRoom;
        // Never inside a UTF-8 sequence: continuation bytes are 10xxxxxx.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.truncate(cut);
    }
    return name;
}

// "<folder>/.<name>.XXXXXX.tmp" as bytes for mkostemps.
QByteArray temporaryTemplate(const QByteArray& nativePath) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    const QByteArray folder = nativePath.left(slash + 1);
    return folder + '.' + nameInTemporary(nativePath.mid(slash + 1)) + kUnique + kTemporarySuffix;
}

// The final name a temporary's name holds, when `name` has that form (the
// six characters mkostemps gives are letters and digits).
std::optional<QByteArray> finalNameInTemporary(const QString& name) {
    const QByteArray bytes = QFile::encodeName(name);
    const qsizetype tail = kUniqueBytes + kTemporarySuffixBytes;
    if (bytes.size() <= 1 + tail || !bytes.startsWith('.') || !bytes.endsWith(kTemporarySuffix)) return std::nullopt;
    const qsizetype unique = bytes.size() - tail;
    if (bytes[unique] != '.') return std::nullopt;
    for (qsizetype i = unique + 1; i < unique + kUniqueBytes; ++i) {
        const char c = bytes[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return std::nullopt;
    }
    return bytes.mid(1, unique - 1);
}

// The folder that holds `nativePath`, as a path open() takes.
QByteArray folderOf(const QByteArray& nativePath) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return nativePath.left(slash);
}

bool writeAll(int fd, QByteArrayView data) {
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += n;
    }
    return true;
}

// Flushes the folder's entries, so that the rename survives a power cut.
// Yields the errno, or 0.
int syncFolder(const QByteArray& folder) {
    const int error = fileSystemCalls().syncFolder(folder);
    // Some file systems cannot flush a folder at all; the rename is as safe there as it gets.
    return error == EINVAL ? 0 : error;
}

}  // namespace

bool isAtomicWriteTemporaryOf(const QString& name, const QString& finalName) {
    const std::optional<QByteArray> held = finalNameInTemporary(name);
    return held && *held == nameInTemporary(QFile::encodeName(finalName));
}

bool isAtomicWriteTemporaryEndingWith(const QString& name, const QString& suffix) {
    const std::optional<QByteArray> held = finalNameInTemporary(name);
    if (!held) return false;
    // A cut name lost its end: only its length, within the last character's
    // bytes of the room, tells it.
    return held->endsWith(QFile::encodeName(suffix)) || held->size() > kTemporaryNameRoom - 4;
}

Result<void> writeFileAtomically(const QString& path, const QByteArray& data, unsigned mode) {
    return writeFileAtomicallyInParts(path, [&data](const FilePartWriter& write) { return write(data); }, mode);
}

Result<void> writeFileAtomicallyInParts(const QString& path,
                                        const std::function<bool(const FilePartWriter& write)>& produce,
                                        unsigned mode) {
    const QByteArray nativePath = QFile::encodeName(path);
    QByteArray temp = temporaryTemplate(nativePath);
    const int fd = ::mkostemps(temp.data(), 4, O_CLOEXEC);
    if (fd < 0) {
        return tl::make_unexpected(
            QStringLiteral("Could not create a temporary file beside %1: %2").arg(path, systemErrorText(errno)));
    }
    const QString tempPath = QFile::decodeName(temp);
    const auto fail = [&](const QString& what, int error) {
        fileSystemCalls().unlink(temp);
        return tl::make_unexpected(what.arg(tempPath, systemErrorText(error)));
    };
    // mkostemps creates 0600; the bits are set exactly, whatever the umask.
    if (mode != kOwnerOnlyFileMode && ::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(QStringLiteral("Could not set the permissions of %1: %2"), error);
    }
    if (!produce([fd](QByteArrayView part) { return writeAll(fd, part); })) {
        const int error = errno;
        ::close(fd);
        return fail(QStringLiteral("Could not write %1: %2"), error);
    }
    const int synced = ::fsync(fd);
    const int syncError = errno;
    const int closed = ::close(fd);
    if (synced != 0 || closed != 0) {
        return fail(QStringLiteral("Could not flush %1: %2"), synced != 0 ? syncError : errno);
    }
    auto placed = replaceOwnFile(tempPath, path);
    // A rename that failed leaves the temporary file behind; after one that
    // happened, the name is gone and this finds nothing.
    if (!placed) fileSystemCalls().unlink(temp);
    return placed;
}

Result<void> replaceOwnFile(const QString& finished, const QString& path) {
    const QByteArray nativePath = QFile::encodeName(path);
    if (const int error = fileSystemCalls().replacingRename(QFile::encodeName(finished), nativePath); error != 0) {
        return tl::make_unexpected(QStringLiteral("Could not replace %1: %2").arg(path, systemErrorText(error)));
    }
    if (const int error = syncFolder(folderOf(nativePath)); error != 0) {
        return tl::make_unexpected(
            QStringLiteral("Replaced %1, but its folder could not be flushed: %2").arg(path, systemErrorText(error)));
    }
    return {};
}

Result<QByteArray> readWholeFile(const QString& path) {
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

Result<std::optional<QByteArray>> readFileIfPresent(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<QByteArray>();
        return tl::make_unexpected(
            QStringLiteral("Could not open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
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

Result<QString> setAsideUnreadable(const QString& path, const QDateTime& localTime) {
    const QString target = path + QStringLiteral(".unreadable-") + setAsideStamp(localTime);
    if (const int error = fileSystemCalls().replacingRename(QFile::encodeName(path), QFile::encodeName(target));
        error != 0) {
        return tl::make_unexpected(QString::fromLocal8Bit(std::strerror(error)));
    }
    return target;
}

}  // namespace vlx
