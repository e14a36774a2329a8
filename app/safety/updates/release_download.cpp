/*
 * Fetches release files over https and stores a package on disk only if its signature holds.
 * downloadVerifiedPackage runs the steps in a fixed order: prepare the private folder, fetch,
 * compare the size, write, read back, verify. Each step returns early with its own failure kind,
 * and once writing has been tried a failure also removes the file. The feed reader for older
 * versions uses the same fetch function without the storing steps.
 */
#include "app/safety/updates/release_download.h"

#include "app/core/error_wording.h"
#include "app/platform/system_error_text.h"
#include "app/safety/tools/tool_manifest.h"
#include "app/safety/updates/release_signature.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlx::updates {

namespace {

// Writes the package as a new file of the private folder, never through a
// link or over a file that is already there, and reads back what landed.
Result<QByteArray> writePrivately(const QString& path, const QByteArray& data) {
    // Whatever holds this name is removed first, because the exclusive create below refuses an
    // existing one. Unlinking a link removes the link itself, not its target.
    const QByteArray native = QFile::encodeName(path);
    ::unlink(native.constData());
    // O_EXCL makes the open fail if something takes the name again after the unlink, a link
    // included. Mode 0600 keeps the file to its owner from the start.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return tl::make_unexpected(systemErrorText(errno));
    qsizetype written = 0;
    while (written < data.size()) {
        // A write may take only part of the data. If 4096 of 10000 bytes are taken, the next round
        // starts at offset 4096 with 5904 left. An interrupted call is repeated from the same
        // offset.
        const ssize_t n = ::write(fd, data.constData() + written, static_cast<size_t>(data.size() - written));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Kept before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return tl::make_unexpected(systemErrorText(error));
        }
        written += n;
    }
    ::fsync(fd);
    ::close(fd);
    // The file is opened afresh so that the caller verifies what the path now holds, not the
    // buffer in memory.
    const int in = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return tl::make_unexpected(systemErrorText(errno));
    QFile file;
    // QFile takes over the descriptor only when this succeeds; on failure it must be closed here.
    if (!file.open(in, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(in);
        return tl::make_unexpected(file.errorString());
    }
    return file.readAll();
}

}  // namespace

Result<QByteArray> fetchReleaseBytes(const HttpClient& client, const QUrl& url, const TlsTrust& trust, qint64 limit,
                                     std::chrono::milliseconds receive, const std::atomic_bool* cancel,
                                     const QString& logPrefix) {
    if (url.scheme() != u"https")
        return tl::make_unexpected(QStringLiteral("invalid argument: only https addresses are used"));
    HttpRequest request;
    request.url = url;
    request.trust = trust;
    request.maxResponseBytes = limit;
    request.limits.receive = receive;
    request.maxRedirects = 3;
    request.cancel = cancel;
    const HttpResponse response = client.send(request);
    // A completed exchange is not enough: a 404 also counts as succeeded in transport, and its
    // body must not be taken for a feed or package.
    if (response.succeeded() && response.status == 200) return response.body;
    qWarning().noquote() << logPrefix + u"request failed: " +
                                (response.succeeded() ? QStringLiteral("HTTP %1").arg(response.status)
                                                      : response.errorText);
    const QString words = httpFailureWords(response);
    // The status number stands in when httpFailureWords has no wording for the response.
    return tl::make_unexpected(words.isEmpty() ? QStringLiteral("HTTP %1").arg(response.status) : words);
}

Result<QString> privateDownloadFolder(const QString& cacheFolder) {
    const QString folder = QDir(cacheFolder).filePath(QStringLiteral("updates"));
    // The result can be ignored: if the parent is still missing, the mkdir below fails and reports
    // it.
    QDir().mkpath(cacheFolder);
    const QByteArray native = QFile::encodeName(folder);
    // Created with 0700 directly, so there is no moment when others can enter. EEXIST only says
    // that something has the name, hence the checks that follow.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return tl::make_unexpected(systemErrorText(errno));
    struct stat status {};
    // lstat describes a link itself, so a link to a folder fails the S_ISDIR test.
    if (::lstat(native.constData(), &status) != 0) return tl::make_unexpected(systemErrorText(errno));
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::getuid()) {
        return tl::make_unexpected(QStringLiteral("%1 is not a folder of this user").arg(folder));
    }
    // Any group or other permission triggers the change: 0755 & 077 leaves 055, while 0700 leaves
    // 0. This must follow the checks above, as chmod would follow a link.
    if ((status.st_mode & 077) != 0 && ::chmod(native.constData(), 0700) != 0) {
        return tl::make_unexpected(systemErrorText(errno));
    }
    return folder;
}

Result<QString, ReleaseDownloadError> downloadVerifiedPackage(const HttpClient& client, const ReleaseSource& source,
                                                              const ReleasePackage& package,
                                                              const std::atomic_bool* cancel) {
    const auto failed = [](ReleaseDownloadFailure kind, QString sentence) {
        return tl::make_unexpected(ReleaseDownloadError{kind, std::move(sentence)});
    };
    // Prepared before the fetch, so an unusable folder costs no download.
    const auto folder = privateDownloadFolder(source.cacheFolder);
    if (!folder) return failed(ReleaseDownloadFailure::notSaved, u"No private download folder: " + folder.error());
    const auto bytes = fetchReleaseBytes(client, package.url, source.trust, source.maxBytes, std::chrono::minutes(10),
                                         cancel, source.logPrefix);
    if (!bytes) {
        return failed(ReleaseDownloadFailure::notFetched,
                      withErrorDetail(QStringLiteral("The download failed."), bytes.error()));
    }
    // An empty body with an announced length of 1000 is reported here as wrongLength; it reaches
    // the empty check below only when the length is negative or 0.
    if (package.length >= 0 && bytes->size() != package.length) {
        return failed(ReleaseDownloadFailure::wrongLength,
                      QStringLiteral("The download has %1 bytes, not the %2 the feed announced.")
                          .arg(bytes->size())
                          .arg(package.length));
    }
    if (bytes->isEmpty()) return failed(ReleaseDownloadFailure::empty, QStringLiteral("Download was empty."));
    const QString name = tools::toolFolderToken(package.url.fileName());
    // The path depends on the address's file name, so fetching the same name again replaces the
    // earlier download.
    const QString path = QDir(*folder).filePath(u"velmora-update-" + name);
    const auto landed = writePrivately(path, *bytes);
    if (!landed) {
        // Clears away a partly written file.
        QFile::remove(path);
        return failed(ReleaseDownloadFailure::notSaved, u"The download could not be saved: " + landed.error());
    }
    // Checks the bytes read back from disk, not those received, so the verdict is about the stored
    // file.
    if (!verifySignedBytes(*landed, package.edSignature, source.publicKey, source.logPrefix)) {
        QFile::remove(path);
        return failed(ReleaseDownloadFailure::badSignature,
                      QStringLiteral("The downloaded update is not signed by the Velmora release key, so it was "
                                     "discarded."));
    }
    return path;
}

}  // namespace vlx::updates
