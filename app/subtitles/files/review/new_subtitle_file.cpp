#include "app/subtitles/files/review/new_subtitle_file.h"

#include "app/db/file_op_journal.h"
#include "app/platform/file_ops/file_removal.h"
#include "app/platform/system_error_text.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace vlx {
namespace {

constexpr int kTemporaryNameTries = 16;

// Writes `bytes` to a new file of the program's own in `folder`, synced; the
// path, or why not (nothing is left behind then).
Result<QString> writeFinishedSubtitleTemporary(const QString& folder, const QByteArray& bytes) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const QString path = QStringLiteral("%1/.vlx-%2.tmp")
                                 .arg(folder, QString::number(QRandomGenerator::global()->generate64(), 36));
        const QByteArray native = QFile::encodeName(path);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return tl::make_unexpected(
                QStringLiteral("%1 could not be written to (%2)").arg(folder, systemErrorText(errno)));
        }
        qsizetype written = 0;
        int error = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
            if (n < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            written += n;
        }
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        if (error != 0) {
            (void)removeFile(path);
            return tl::make_unexpected(
                QStringLiteral("a subtitle could not be written in %1 (%2)").arg(folder, systemErrorText(error)));
        }
        return path;
    }
    return tl::make_unexpected(QStringLiteral("%1 has no free temporary name").arg(folder));
}

}  // namespace

NewSubtitleFile::NewSubtitleFile(LibraryDatabase& database, const QString& folder, const QByteArray& bytes,
                                 QString recordSource)
    : change_(database, FileChangeOrigin{std::move(recordSource), std::nullopt, std::nullopt}) {
    auto written = writeFinishedSubtitleTemporary(folder, bytes);
    if (written) {
        temporary_ = *written;
    } else {
        writeError_ = written.error();
    }
}

NewSubtitleFile::~NewSubtitleFile() {
    if (!placed_ && !temporary_.isEmpty()) (void)removeFile(temporary_);
}

PlacementOutcome NewSubtitleFile::placeAt(const QString& target) {
    if (writeError_) {
        message_ = *writeError_;
        return PlacementOutcome::Failed;
    }
    const RenameResult renamed = change_.rename(kFileOpSubtitleWrite, temporary_, target);
    switch (renamed.outcome) {
        case RenameOutcome::Done:
            placed_ = target;
            return PlacementOutcome::Placed;
        case RenameOutcome::Taken:
            return PlacementOutcome::Taken;
        case RenameOutcome::CrossVolume:
        case RenameOutcome::Failed:
            break;
    }
    message_ = renamed.message.isEmpty() ? QStringLiteral("%1 could not be written").arg(target) : renamed.message;
    return PlacementOutcome::Failed;
}

DbResult<void> NewSubtitleFile::record(
    const std::function<DbResult<void>(DbSession&, std::vector<TrackRecordEntry>&)>& records) {
    FileChangeRecord closing{QDateTime::currentDateTimeUtc(), std::nullopt,
                             [&](DbSession& session, std::vector<TrackRecordEntry>& entries) -> DbResult<void> {
                                 entries.clear();
                                 return records ? records(session, entries) : DbResult<void>{};
                             },
                             false};
    return change_.record(closing);
}

}  // namespace vlx
