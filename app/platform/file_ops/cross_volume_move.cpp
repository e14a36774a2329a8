#include "app/platform/file_ops/cross_volume_move.h"

#include "app/platform/crash_points.h"
#include "app/platform/file_ops/file_identity.h"
#include "app/platform/file_ops/file_system_calls.h"
#include "app/platform/file_ops/path_access_check.h"
#include "app/platform/file_ops/rename_no_replace.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>

namespace vlx {

namespace {

constexpr qint64 kChunkBytes = qint64{1} << 20;
constexpr int kTemporaryNameAttempts = 8;

FileIdentity identityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

QString errorText(qint64 negativeErrno) {
    return QString::fromStdString(std::generic_category().message(static_cast<int>(-negativeErrno)));
}

CrossVolumeResult failure(const QString& message) {
    return {CrossVolumeOutcome::Failed, message};
}

CrossVolumeResult failureOf(qint64 negativeErrno) {
    return failure(QStringLiteral("Could not move the file: ") + errorText(negativeErrno));
}

CrossVolumeResult changedDuringCopy() {
    return failure(QStringLiteral("The file changed while it was being copied; the original was left in place."));
}

// Errors after which copy_file_range is given up for plain reads and writes:
// the kernel or the file systems cannot copy between these two files.
bool copyRangeUnsupported(qint64 result) {
    return result == -EXDEV || result == -ENOSYS || result == -EINVAL || result == -EOPNOTSUPP || result == -EBADF;
}

// Mode and times are kept where the file system can hold them; a FAT drive
// refuses some of them, which does not make the copy any less complete.
bool metadataUnsupported(int result) {
    return result == -EPERM || result == -EOPNOTSUPP;
}

// Closes a descriptor it owns when it goes out of scope.
class OwnedDescriptor {
public:
    OwnedDescriptor(CrossVolumeSystemCalls& calls, int fd) : calls_(calls), fd_(fd) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (fd_ >= 0) calls_.closeFile(fd_);
    }
    int fd() const { return fd_; }
    // Closes now and reports the result: a late write error surfaces here on
    // some file systems.
    int close() {
        const int result = calls_.closeFile(fd_);
        fd_ = -1;
        return result;
    }

private:
    CrossVolumeSystemCalls& calls_;
    int fd_;
};

// One move; every member belongs to the thread running it.
class CrossVolumeMove {
public:
    CrossVolumeMove(CrossVolumeSystemCalls& calls, const QString& source, const QString& target,
                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                    const CopyMadeHook& copyMade)
        : calls_(calls),
          sourcePath_(source),
          targetPath_(target),
          source_(QFile::encodeName(source)),
          target_(QFile::encodeName(target)),
          targetFolder_(QFile::encodeName(QFileInfo(target).absolutePath())),
          progress_(progress),
          stop_(std::move(stop)),
          copyMade_(copyMade) {}

    CrossVolumeResult run() {
        struct stat before {};
        const int found = lstatName(source_, before);
        if (found == -ENOENT) return failure(QStringLiteral("The file is no longer on disk: ") + sourcePath_);
        if (found < 0) return failureOf(found);
        if (!S_ISREG(before.st_mode))
            return failure(QStringLiteral("Could not move the file: it is not a regular file."));
        if (targetTaken()) return taken();

        OwnedDescriptor in(calls_, calls_.openFile(source_, O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0));
        if (in.fd() < 0) return failureOf(in.fd());
        struct stat opened {};
        const int statted = calls_.statOpen(in.fd(), &opened);
        if (statted < 0) return failureOf(statted);
        if (identityOf(opened) != identityOf(before)) return changedDuringCopy();

        std::optional<CrossVolumeResult> stopped = copyIntoTemporary(in.fd(), opened);
        if (!stopped) stopped = announceCopy();
        if (!stopped) {
            crashPoint("copy-after");
            stopped = placeCopy();
        }
        if (stopped) {
            removeTemporary();
            return *stopped;
        }
        return removeSource(opened);
    }

private:
    // lstat through the shared layer; 0, or -errno.
    static int lstatName(const QByteArray& path, struct stat& info) { return -fileSystemCalls().lstat(path, info); }

    bool targetTaken() {
        struct stat info {};
        // A dangling link holds the name as much as a file does.
        return lstatName(target_, info) != -ENOENT;
    }

    CrossVolumeResult taken() const {
        return {CrossVolumeOutcome::Taken, QStringLiteral("A file is already there: ") + targetPath_};
    }

    CrossVolumeResult cancelled() const {
        return {CrossVolumeOutcome::Cancelled,
                QStringLiteral("The move was cancelled; the original was left in place.")};
    }

    int createTemporary() {
        int result = -EEXIST;
        for (int attempt = 0; attempt < kTemporaryNameAttempts && result == -EEXIST; ++attempt) {
            temporary_ = QFileInfo(targetPath_).absolutePath() + QStringLiteral("/.vlx-partial-") +
                         QString::number(QRandomGenerator::system()->generate64(), 16);
            result = calls_.openFile(QFile::encodeName(temporary_),
                                     O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        }
        return result;
    }

    // Each step below answers why the move stops, or nothing to go on.
    std::optional<CrossVolumeResult> copyIntoTemporary(int in, const struct stat& opened) {
        OwnedDescriptor out(calls_, createTemporary());
        if (out.fd() < 0) return failureOf(out.fd());
        struct stat created {};
        const int statted = calls_.statOpen(out.fd(), &created);
        if (statted < 0) {
            // Without its identity the file cannot be told from a stranger's
            // later; the name is still ours this instant.
            fileSystemCalls().unlink(QFile::encodeName(temporary_));
            return failureOf(statted);
        }
        temporaryIdentity_ = identityOf(created);
        // What tells the copy again once its drive is plugged back.
        temporaryIdentity_->fileSystem = fileSystemIdentifier(temporary_);

        if (auto stopped = copyBytes(in, out.fd(), opened.st_size)) return stopped;

        struct stat after {};
        int result = calls_.statOpen(in, &after);
        if (result < 0) return failureOf(result);
        if (after.st_size != opened.st_size || !sameTime(after.st_mtim, opened.st_mtim)) return changedDuringCopy();
        struct stat copy {};
        result = calls_.statOpen(out.fd(), &copy);
        if (result < 0) return failureOf(result);
        if (copy.st_size != opened.st_size) {
            return failure(QStringLiteral("The copy came out a different size (%1 of %2 bytes); the original was left "
                                          "in place.")
                               .arg(copy.st_size)
                               .arg(opened.st_size));
        }

        result = calls_.setMode(out.fd(), opened.st_mode & 07777);
        if (result < 0 && !metadataUnsupported(result)) return failureOf(result);
        const timespec times[2] = {opened.st_atim, opened.st_mtim};
        result = calls_.setTimes(out.fd(), times);
        if (result < 0 && !metadataUnsupported(result)) return failureOf(result);
        result = calls_.syncFile(out.fd());
        if (result < 0) return failureOf(result);
        result = out.close();
        if (result < 0) return failureOf(result);
        if (stop_.stop_requested()) return cancelled();
        return std::nullopt;
    }

    // The caller writes the copy's identity down before the copy can take
    // the target's name.
    std::optional<CrossVolumeResult> announceCopy() {
        if (!copyMade_) return std::nullopt;
        if (!isOurTemporary()) {
            temporaryIdentity_.reset();
            return failure(QStringLiteral("Could not move the file: its temporary copy was replaced by another file."));
        }
        if (copyMade_(*temporaryIdentity_)) return std::nullopt;
        return failure(QStringLiteral("Could not record the copy, so the file was left where it was."));
    }

    std::optional<CrossVolumeResult> copyBytes(int in, int out, qint64 total) {
        bool useCopyRange = true;
        std::vector<char> buffer;
        qint64 done = 0;
        for (;;) {
            if (stop_.stop_requested()) return cancelled();
            qint64 count = 0;
            if (useCopyRange) {
                count = calls_.copyRange(in, out, kChunkBytes);
                if (count < 0 && copyRangeUnsupported(count)) {
                    useCopyRange = false;
                    continue;
                }
            } else {
                if (buffer.empty()) buffer.resize(static_cast<size_t>(kChunkBytes));
                count = calls_.readSome(in, buffer.data(), kChunkBytes);
                if (count > 0) {
                    const qint64 written = writeAll(out, buffer.data(), count);
                    if (written < 0) return failureOf(written);
                }
            }
            if (count < 0) return failureOf(count);
            if (count == 0) return std::nullopt;
            done += count;
            crashPoint("copy-mid");
            if (progress_) progress_(MoveProgress{done, total});
        }
    }

    // Writes every byte or reports why not; a write that takes nothing counts
    // as a full disk rather than looping for ever.
    qint64 writeAll(int out, const char* data, qint64 length) {
        qint64 written = 0;
        while (written < length) {
            const qint64 result = calls_.writeSome(out, data + written, length - written);
            if (result < 0) return result;
            if (result == 0) return -ENOSPC;
            written += result;
        }
        return written;
    }

    bool isOurTemporary() const { return temporaryIdentity_ && fileIdentity(temporary_) == temporaryIdentity_; }

    // Removes the temporary name when it still names the file this move
    // created; a file someone else put under that name stays.
    void removeTemporary() {
        if (!temporaryIdentity_) return;
        if (!isOurTemporary()) {
            qWarning().noquote()
                << QStringLiteral("CrossVolumeMove: left %1 alone: it is no longer our copy").arg(temporary_);
        } else if (const int result = fileSystemCalls().unlink(QFile::encodeName(temporary_)); result != 0) {
            qWarning().noquote()
                << QStringLiteral("CrossVolumeMove: could not remove %1: %2").arg(temporary_, errorText(-result));
        }
        temporaryIdentity_.reset();
    }

    // Gives the synced copy the target's name without ever replacing a file,
    // and makes sure the name is on disk before the source can go.
    std::optional<CrossVolumeResult> placeCopy() {
        const auto replaced = [this] {
            temporaryIdentity_.reset();
            return failure(QStringLiteral("Could not move the file: its temporary copy was replaced by another file."));
        };
        if (!isOurTemporary()) return replaced();
        const RenameResult placed = renameNoReplace(temporary_, targetPath_);
        if (placed.outcome == RenameOutcome::Taken) return taken();
        if (placed.outcome != RenameOutcome::Done) return failureOf(-placed.error);
        // A file swapped in under the temporary name just before the rename
        // now has the target's name: it is not ours to remove, and the source
        // must stay.
        if (fileIdentity(targetPath_) != temporaryIdentity_) return replaced();
        copyIdentity_ = std::exchange(temporaryIdentity_, std::nullopt);
        const int synced = fileSystemCalls().syncFolder(targetFolder_);
        // Some network and FUSE file systems cannot sync a folder at all.
        if (synced != 0 && synced != EINVAL) {
            takeBackCopy();
            return failureOf(-synced);
        }
        return std::nullopt;
    }

    // Removes the copy from the target when it is still the file this move
    // made; true when the target no longer holds it.
    bool takeBackCopy() {
        if (fileIdentity(targetPath_) != copyIdentity_) return false;
        if (fileSystemCalls().unlink(target_) != 0) return false;
        syncFolderOf(targetPath_);
        return true;
    }

    CrossVolumeResult removeSource(const struct stat& copied) {
        struct stat now {};
        const int found = lstatName(source_, now);
        if (found < 0 || identityOf(now) != identityOf(copied) || now.st_size != copied.st_size ||
            !sameTime(now.st_mtim, copied.st_mtim)) {
            takeBackCopy();
            return changedDuringCopy();
        }
        const int removed = -fileSystemCalls().unlink(source_);
        if (removed < 0) {
            if (takeBackCopy()) {
                return {CrossVolumeOutcome::SourceKept,
                        QStringLiteral("The original could not be removed (%1), so the copy was deleted and the "
                                       "original was left in place.")
                            .arg(errorText(removed))};
            }
            return {CrossVolumeOutcome::SourceKept,
                    QStringLiteral("The original could not be removed (%1) and its copy could not be deleted either: "
                                   "the file is now at both %2 and %3.")
                        .arg(errorText(removed), sourcePath_, targetPath_)};
        }
        syncFolderOf(sourcePath_);
        crashPoint("copy-after-unlink");
        return {CrossVolumeOutcome::Moved, {}};
    }

    CrossVolumeSystemCalls& calls_;
    const QString sourcePath_;
    const QString targetPath_;
    const QByteArray source_;
    const QByteArray target_;
    const QByteArray targetFolder_;
    const std::function<void(MoveProgress)>& progress_;
    const std::stop_token stop_;
    const CopyMadeHook& copyMade_;
    QString temporary_;
    std::optional<FileIdentity> temporaryIdentity_;
    std::optional<FileIdentity> copyIdentity_;
};

}  // namespace

CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop) {
    return moveAcrossVolumes(source, target, progress, std::move(stop), CopyMadeHook{}, kernelCrossVolumeSystemCalls());
}

CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                                    const CopyMadeHook& copyMade) {
    return moveAcrossVolumes(source, target, progress, std::move(stop), copyMade, kernelCrossVolumeSystemCalls());
}

CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                                    CrossVolumeSystemCalls& calls) {
    return moveAcrossVolumes(source, target, progress, std::move(stop), CopyMadeHook{}, calls);
}

CrossVolumeResult moveAcrossVolumes(const QString& source, const QString& target,
                                    const std::function<void(MoveProgress)>& progress, std::stop_token stop,
                                    const CopyMadeHook& copyMade, CrossVolumeSystemCalls& calls) {
    if (const auto access = checkFileOperationAccess(source, target); !access)
        return {CrossVolumeOutcome::Failed, access.error()};
    return CrossVolumeMove(calls, source, target, progress, std::move(stop), copyMade).run();
}

}  // namespace vlx
