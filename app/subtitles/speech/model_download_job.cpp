/*
 * Downloads the files of one profile in order, with one HTTP request per attempt. run() checks the
 * disk and hands each file to transferFile(), which passes a finished partial file to verify().
 * The request's callbacks leave their outcome in locals, which are read in a fixed order once
 * send() has returned. Progress counts over the whole profile, each file starting at its base, and
 * the stall count is shared by the files too. Nothing resets the received bytes or the stalls, so
 * one object serves one run.
 */
#include "app/subtitles/speech/model_download_job.h"

#include "app/catalog/storage/drive_facts.h"
#include "app/core/file_hash.h"
#include "app/core/net/http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>

namespace vlx {
namespace {

constexpr qint64 kSpaceMargin = 2147483648LL;    // 2 GiB kept free
constexpr qint64 kSpaceCheckEvery = 67108864LL;  // 64 MiB
constexpr auto kProgressEvery = std::chrono::milliseconds(200);
constexpr int kMostStallResumes = 3;

ModelDownloadError failure(ModelDownloadErrorKind kind, QString text) {
    return ModelDownloadError{kind, std::move(text), 0};
}

}  // namespace

// The environment and the cancel flag are kept by reference, so both must outlive the job.
// ModelDownloader's worker holds them for as long as the job runs.
ModelDownloadJob::ModelDownloadJob(ModelProfile profile, const ModelDownloadEnvironment& environment,
                                   std::function<void(const ModelDownloadEvent&)> report,
                                   const std::atomic_bool& cancel)
    : profile_(std::move(profile)), environment_(environment), report_(std::move(report)), cancel_(cancel) {}

// Events carry the counters as they stand, so received_ and total_ must be updated before the
// call.
void ModelDownloadJob::emitEvent(ModelDownloadStatus status, const QString& error) {
    report_(ModelDownloadEvent{profile_.profileId, status, received_, total_, error});
}

// A drive that does not tell its free space passes. For 5 GiB still to come, 7 GiB must be free,
// and exactly 7 GiB is enough.
std::optional<ModelDownloadError> ModelDownloadJob::checkSpace(const QString& folder, qint64 bytes) const {
    const std::optional<qint64> free = environment_.freeBytes(folder);
    const qint64 needed = bytes + kSpaceMargin;
    if (!free || *free >= needed) return std::nullopt;
    return failure(ModelDownloadErrorKind::diskSpace,
                   notEnoughSpaceText(NotEnoughSpaceError{folder, SpaceCheck{false, free, needed}}));
}

ModelDownloadResult ModelDownloadJob::run() {
    emitEvent(ModelDownloadStatus::starting);
    const QString folder = ensureModelFolder(environment_.store, profile_);
    const qint64 expected = profile_.totalBytes();
    // With no known size the check is left to transferFile(), which repeats it once the server has
    // given a length.
    if (expected > 0) {
        if (auto space = checkSpace(folder, expected)) return tl::unexpected(*space);
    }
    total_ = expected;
    if (profile_.files.empty()) {
        return transferFile(Transfer{profile_.hfFile.value_or(QString()), profile_.downloadUrl.value_or(QString()),
                                     profile_.sha256.value_or(QString()), 0},
                            folder);
    }
    qint64 base = 0;
    for (const ModelFile& file : profile_.files) {
        auto placed = transferFile(Transfer{file.name, file.url, file.sha256, base}, folder);
        // The first failure ends the run. Files placed before it stay, and a later run accepts
        // them by their checksum without a request.
        if (!placed) return placed;
        // The size on disk counts, not the one in the catalogue. After a first file of 100 bytes,
        // the tenth byte of the second is reported as 110.
        base += QFileInfo(*placed).size();
        received_ = base;
    }
    total_ = base;
    return QDir(folder).filePath(profile_.primaryFileName().value_or(QString()));
}

// Each turn of the loop is one attempt with fresh locals, so after a stall the resume point is
// read from the disk again.
Result<QString, ModelDownloadError> ModelDownloadJob::transferFile(const Transfer& file, const QString& folder) {
    for (;;) {
        if (environment_.urlBlocked(file.url)) {
            return tl::unexpected(failure(
                ModelDownloadErrorKind::blockedAddress,
                QStringLiteral("Blocked model download URL (must be http/https to a public host): %1").arg(file.url)));
        }
        const QString target = QDir(folder).filePath(file.name);
        const QString partial = target + QStringLiteral(".partial");
        // A file already under the final name is accepted by its checksum alone. One that differs
        // or cannot be hashed is removed and fetched again.
        if (QFileInfo(target).isFile()) {
            const Result<QString> digest = sha256OfFile(target);
            if (digest && *digest == file.sha256) {
                received_ = file.base + QFileInfo(target).size();
                total_ = std::max(total_, received_);
                emitEvent(ModelDownloadStatus::done);
                return target;
            }
            QFile::remove(target);
        }
        const qint64 resumeFrom = QFileInfo(partial).isFile() ? QFileInfo(partial).size() : 0;

        QFile output(partial);
        qint64 offset = resumeFrom;
        // Stays 0 while the length of the file is unknown.
        qint64 expectedEnd = 0;
        qint64 written = 0;
        qint64 nextSpaceCheck = 0;
        auto lastProgress = std::chrono::steady_clock::now();
        std::optional<ModelDownloadError> stopped;
        bool verifyAsIs = false;
        int status = 0;

        HttpRequest request;
        request.url = QUrl(file.url);
        request.headers.append({QByteArrayLiteral("User-Agent"), QByteArrayLiteral("vlx/ai-download")});
        if (resumeFrom > 0) {
            // The open end asks for everything from that byte on: with 600 bytes present the
            // header is "bytes=600-".
            request.headers.append(
                {QByteArrayLiteral("Range"), QByteArrayLiteral("bytes=") + QByteArray::number(resumeFrom) + '-'});
        }
        request.limits.connect = std::chrono::seconds(30);
        request.maxRedirects = 5;
        request.redirectsStayOnHost = true;
        request.allowAddress = environment_.allowAddress;
        request.cancel = &cancel_;
        request.stallLimit = environment_.stallLimit;
        request.onHead = [&](int code, qint64 length) {
            status = code;
            // 416 means the range starts past the end, as when all 1000 bytes arrived earlier but
            // were never verified. The checksum then decides whether the partial file is complete.
            if (code == 416 && resumeFrom > 0) {
                verifyAsIs = true;
                return false;
            }
            // The body of any other answer, such as an error page, must not be appended to the
            // partial file.
            if (code != 200 && code != 206) return false;
            // Cancelled while the head was on its way: nothing is written, so
            // the partial file stays the resume point even of a 200 answer.
            if (cancel_) return false;
            // The server ignored the range: start over.
            if (code == 200) offset = 0;
            // Unbuffered, so a full disk fails the write that met it instead
            // of a flush nobody reads.
            if (!output.open(QIODevice::Unbuffered | (offset > 0 ? QIODevice::WriteOnly | QIODevice::Append
                                                                 : QIODevice::WriteOnly | QIODevice::Truncate))) {
                // osError stays 0 here, so a disk found full on opening can be recognised by the
                // text alone.
                stopped = failure(ModelDownloadErrorKind::file,
                                  QStringLiteral("cannot write %1: %2").arg(partial, output.errorString()));
                return false;
            }
            // The length covers just this answer's body. Resuming at 600 with 400 to come gives
            // 1000; a full answer has offset 0 and length 1000, which gives the same.
            expectedEnd = length >= 0 ? length + offset : 0;
            received_ = file.base + offset;
            total_ = std::max(total_, file.base + expectedEnd);
            // Just the missing bytes need room, and an unknown length skips this check.
            if (offset < expectedEnd) {
                if (auto space = checkSpace(folder, expectedEnd - offset)) {
                    stopped = *space;
                    return false;
                }
            }
            nextSpaceCheck = received_ + kSpaceCheckEvery;
            emitEvent(ModelDownloadStatus::downloading);
            return true;
        };
        request.bodySink = [&](QByteArrayView chunk) {
            // A short write counts as a failure, since the missing bytes would leave a hole that
            // later chunks are written after.
            if (output.write(chunk.data(), chunk.size()) != chunk.size()) {
                // Read before anything else, because later calls may overwrite errno.
                // classifyDownloadFailure() needs the code to recognise a full disk.
                const int code = errno;
                stopped = failure(ModelDownloadErrorKind::file,
                                  QStringLiteral("cannot write %1: %2").arg(partial, output.errorString()));
                stopped->osError = code;
                return false;
            }
            written += chunk.size();
            received_ = file.base + offset + written;
            if (received_ >= nextSpaceCheck) {
                nextSpaceCheck = received_ + kSpaceCheckEvery;
                // With an unknown length the difference is negative and would eat into the margin;
                // the floor of 0 keeps the full 2 GiB required.
                if (auto space = checkSpace(folder, std::max<qint64>(0, expectedEnd - offset - written))) {
                    stopped = *space;
                    return false;
                }
            }
            const auto now = std::chrono::steady_clock::now();
            if (now - lastProgress >= kProgressEvery) {
                lastProgress = now;
                emitEvent(ModelDownloadStatus::downloading);
            }
            return true;
        };
        const HttpResponse response = HttpClient().send(request);
        // Closed before the partial file is hashed, renamed or opened again by the next attempt.
        if (output.isOpen()) {
            output.flush();
            output.close();
        }
        // The callbacks' own verdicts come before the response, because returning false from them
        // also cuts the request short and the response alone would not tell why.
        if (verifyAsIs) {
            // The head callback returned before setting the counter for this file, so it is set
            // here.
            received_ = file.base + resumeFrom;
            return verify(file, folder, partial);
        }
        if (stopped) return tl::unexpected(*stopped);
        if (cancel_) {
            emitEvent(ModelDownloadStatus::cancelled);
            return tl::unexpected(failure(ModelDownloadErrorKind::cancelled, QStringLiteral("download cancelled")));
        }
        // Status 0 means no head arrived; that case is left to the transport error below.
        if (status != 0 && status != 200 && status != 206) {
            return tl::unexpected(failure(ModelDownloadErrorKind::httpStatus,
                                          QStringLiteral("HTTP %1 from %2").arg(status).arg(file.url)));
        }
        // A timeout before any head is not a stall and ends as a network error. Stalls 1 to 3
        // resume and the fourth gives up, counted over all files of the profile.
        if (response.error == HttpErrorKind::receiveTimeout && status != 0) {
            stalls_ += 1;
            if (stalls_ > kMostStallResumes) {
                return tl::unexpected(failure(
                    ModelDownloadErrorKind::stalled,
                    QStringLiteral("model download stalled %1 times (no data for 60s each) — giving up. Partial "
                                   "download is kept; retrying later resumes from %2 bytes.")
                        .arg(stalls_)
                        .arg(received_)));
            }
            continue;  // resumes from what arrived
        }
        if (!response.succeeded()) {
            return tl::unexpected(failure(ModelDownloadErrorKind::network, response.errorText));
        }
        return verify(file, folder, partial);
    }
}

Result<QString, ModelDownloadError> ModelDownloadJob::verify(const Transfer& file, const QString& folder,
                                                             const QString& partial) {
    emitEvent(ModelDownloadStatus::verifying);
    const Result<QString> digest = sha256OfFile(partial);
    // A file that could not be read proves nothing about its content, so the partial file is kept.
    if (!digest) return tl::unexpected(failure(ModelDownloadErrorKind::file, digest.error()));
    // The comparison is case-sensitive, so both digests must use the same letter case.
    if (*digest != file.sha256) {
        // If it were kept, the next try would resume at the end of the wrong bytes and fail the
        // checksum again.
        QFile::remove(partial);
        if (environment_.audit) {
            environment_.audit(QStringLiteral("model_download_hash_mismatch"), file.url,
                               Json{{"profile_id", profile_.profileId.toStdString()},
                                    {"expected_sha256", file.sha256.toStdString()},
                                    {"actual_sha256", digest->toStdString()},
                                    {"bytes_downloaded", received_}});
        }
        return tl::unexpected(failure(
            ModelDownloadErrorKind::checksum,
            QStringLiteral("Model %1: expected sha256=%2, got %3").arg(profile_.profileId, file.sha256, *digest)));
    }
    // QFile::rename() does not overwrite an existing file, which is why transferFile() removes a
    // wrong target before the request.
    const QString target = QDir(folder).filePath(file.name);
    // The proved file takes its name in one step; nothing else writes there.
    if (!QFile::rename(partial, target)) {
        return tl::unexpected(
            failure(ModelDownloadErrorKind::file, QStringLiteral("cannot move %1 to %2").arg(partial, target)));
    }
    if (environment_.audit) {
        environment_.audit(QStringLiteral("model_download_complete"), target,
                           Json{{"profile_id", profile_.profileId.toStdString()},
                                {"sha256", digest->toStdString()},
                                {"size_bytes", received_}});
    }
    return target;
}

}  // namespace vlx
