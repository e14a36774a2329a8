/*
 * Judges a file in stages, each of which can end the check: blocked type, presence, fingerprint,
 * then the ffprobe structure probe. The cheap tests come first, and nothing is opened before the
 * path is known to be a regular file. The fingerprint comparison and the probe's verdict are
 * merged at the end, where a changed fingerprint outranks whatever the probe says. The
 * future-returning methods run the same work on the probe pool with their own copies of what they
 * need.
 */
#include "app/catalog/integrity/integrity_check.h"

#include "app/catalog/scan/file_kinds.h"
#include "app/core/process_runner.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace vlx {
namespace {

const QString& fileGoneDetail() {
    static const QString text = QStringLiteral("File no longer exists at this path");
    return text;
}

constexpr qint64 kTransportPacketSize = 188;
constexpr char kTransportSyncByte = 0x47;

// ".ts" names both MPEG transport streams and program sources; a transport
// stream starts every 188-byte packet with the sync byte. Call only for a
// regular file: reading a pipe would block.
bool looksLikeTransportStream(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // One byte more than a packet, so that index 188, the start of the second packet, is included
    // when the file is that long.
    const QByteArray head = file.read(kTransportPacketSize + 1);
    if (head.isEmpty() || head.at(0) != kTransportSyncByte) return false;
    // A 100-byte file is accepted on its first byte alone; from 189 bytes on, byte 188 must be the
    // sync byte too.
    return head.size() <= kTransportPacketSize || head.at(kTransportPacketSize) == kTransportSyncByte;
}

QString readFailureDetail(const QString& path) {
    QFile file(path);
    // Opens the file again just to learn the reason. If that works now, no error text is at hand
    // and a general wording stands in.
    const QString reason = file.open(QIODevice::ReadOnly) ? QStringLiteral("a read error") : file.errorString();
    return QStringLiteral(
               "The file could not be read (%1). Check that its drive is connected and that it may be "
               "read; it will be checked again later.")
        .arg(reason);
}

IntegrityResult resultFor(const QString& path, const QDateTime& checkedAt, IntegrityStatus status) {
    IntegrityResult result;
    result.path = path;
    result.status = status;
    result.checkedAt = checkedAt;
    return result;
}

}  // namespace

IntegrityService::IntegrityService(FfmpegLocator locator, std::chrono::milliseconds probeTimeLimit, const Clock& clock)
    : locator_(std::move(locator)), probeTimeLimit_(probeTimeLimit), clock_(clock) {}

IntegrityResult IntegrityService::checkNow(const ProcessRunner& runner, const QString& path,
                                           const std::optional<QString>& expectedHash, std::stop_token stop) const {
    // Taken once before the file is touched; every result of this call carries this time.
    const QDateTime checkedAt = clock_.now();
    // Pipes and devices hang whoever reads them; only a regular file is a file.
    const QFileInfo info(path);
    const bool regularFile = info.isFile();
    const QString extension = fileExtension(path).toLower();
    // Tested before presence, so a missing file of a blocked type reports `blockedType`, not
    // `fileNotFound`. The order inside the brackets matters as well: the content is read only for
    // a regular file ending in ".ts".
    if (isBlockedExtension(extension) && !(regularFile && extension == u".ts" && looksLikeTransportStream(path))) {
        qInfo().noquote() << QStringLiteral("IntegrityService refused blocked extension: ") + extension;
        IntegrityResult result = resultFor(path, checkedAt, IntegrityStatus::unknown);
        result.hindrance = CheckHindrance::blockedType;
        return result;
    }
    if (!regularFile) {
        IntegrityResult result = resultFor(path, checkedAt, IntegrityStatus::fileNotFound);
        result.detail = info.exists() ? QStringLiteral("There is no regular file at this path.") : fileGoneDetail();
        return result;
    }

    const QString hash = computeFileHash(path, clock_);
    if (hash.isEmpty()) {
        // Gone between the test above and the read.
        IntegrityResult result = resultFor(path, checkedAt, IntegrityStatus::fileNotFound);
        result.detail = fileGoneDetail();
        return result;
    }
    // A value that is neither empty nor a fingerprint reports a failed read. It goes to the log
    // and must not reach `result.hash`.
    if (!isContentFingerprint(hash)) {
        qWarning().noquote() << QStringLiteral("IntegrityService hash error for %1: %2").arg(path, hash);
        IntegrityResult result = resultFor(path, checkedAt, IntegrityStatus::unknown);
        result.hindrance = CheckHindrance::cannotRead;
        result.detail = readFailureDetail(path);
        return result;
    }
    // Without a usable earlier fingerprint there is nothing to differ from, so a first check can
    // still end as ok.
    const bool mismatch = expectedHash && isContentFingerprint(*expectedHash) && *expectedHash != hash;

    // Runs even after a mismatch, because its detail can tell the user more about the changed
    // file.
    const StructureVerdict verdict =
        probeStructureNow(runner, locator_.ffprobePath(), path, probeTimeLimit_, std::move(stop));
    IntegrityResult result = resultFor(path, checkedAt, IntegrityStatus::ok);
    result.hash = hash;
    // A mismatch stands even when the probe was hindered: the hindrance stays `none`, so the
    // result counts as judged, and the probe's detail is left out.
    if (mismatch) {
        result.status = IntegrityStatus::hashMismatch;
        if (verdict.hindrance == CheckHindrance::none) result.detail = verdict.detail;
    } else if (verdict.hindrance != CheckHindrance::none) {
        // The fingerprint was computed, so `hash` stays set although the status is unknown.
        result.status = IntegrityStatus::unknown;
        result.hindrance = verdict.hindrance;
        result.detail = verdict.detail;
    } else {
        result.status = verdict.status;
        result.detail = verdict.detail;
    }
    return result;
}

QFuture<IntegrityResult> IntegrityService::checkFileIntegrity(const QString& path,
                                                              const std::optional<QString>& expectedHash) const {
    // Captures a copy of the service, since the caller's may be a temporary that is gone before
    // the worker starts. The copy still refers to the same clock, which must outlive the job. No
    // stop token is passed, so a check started here cannot be stopped through one.
    return QtConcurrent::run(&probeThreadPool(), [service = *this, path, expectedHash] {
        const ProcessRunner runner;
        return service.checkNow(runner, path, expectedHash);
    });
}

QFuture<StructureVerdict> IntegrityService::probeStructure(const QString& path) const {
    // Copies the locator and the limit instead of keeping `this`, for the same lifetime reason.
    return QtConcurrent::run(&probeThreadPool(), [locator = locator_, limit = probeTimeLimit_, path] {
        const ProcessRunner runner;
        return probeStructureNow(runner, locator.ffprobePath(), path, limit);
    });
}

QFuture<IntegrityResult> checkFileIntegrity(const QString& path, const std::optional<QString>& expectedHash) {
    return IntegrityService().checkFileIntegrity(path, expectedHash);
}

}  // namespace vlx
