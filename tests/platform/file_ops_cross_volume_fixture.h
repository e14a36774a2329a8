#pragma once

#include "app/platform/file_ops/cross_volume_move.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

namespace vlx::test {

inline QByteArray randomContent(qint64 size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(static_cast<quint32>(size));
    for (char& byte : bytes) byte = static_cast<char>(generator.generate() & 0xff);
    return bytes;
}

// The temporary copies left in a folder (dot names included).
inline QStringList partialCopiesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".vlx-partial-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// A source and a target folder of one file system: the copy runs the same as
// between two mounts, since a move across volumes starts only after EXDEV.
class CrossVolumeFolders : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString from = QDir(dir.path()).filePath(QStringLiteral("from"));
    QString to = QDir(dir.path()).filePath(QStringLiteral("to"));
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(from));
        ASSERT_TRUE(QDir().mkpath(to));
    }
};

// The kernel's calls with faults a test asks for. Bytes are counted as they
// reach the temporary copy, so a fault "at byte N" hits the transfer that
// would pass N after the bytes before it were copied.
class FaultyCrossVolumeCalls : public CrossVolumeSystemCalls {
public:
    enum class FailOn { nothing, copyRange, read, write };
    FailOn failOn = FailOn::nothing;
    qint64 failAtByte = 0;
    int byteError = -EIO;
    int copyRangeError = 0;  // copy_file_range fails at once with this
    int syncError = 0;       // the first fsync (the copy's) fails with this
    std::function<void(qint64 copied)> afterChunk;

    qint64 copyRange(int from, int to, qint64 length) override {
        if (copyRangeError != 0) return copyRangeError;
        const qint64 allowed = allowedAt(FailOn::copyRange, length);
        return allowed < 0 ? allowed : counted(CrossVolumeSystemCalls::copyRange(from, to, allowed));
    }
    qint64 readSome(int fd, char* buffer, qint64 length) override {
        const qint64 allowed = allowedAt(FailOn::read, length);
        return allowed < 0 ? allowed : CrossVolumeSystemCalls::readSome(fd, buffer, allowed);
    }
    qint64 writeSome(int fd, const char* data, qint64 length) override {
        const qint64 allowed = allowedAt(FailOn::write, length);
        return allowed < 0 ? allowed : counted(CrossVolumeSystemCalls::writeSome(fd, data, allowed));
    }
    int syncFile(int fd) override {
        if (syncError != 0) return std::exchange(syncError, 0);
        return CrossVolumeSystemCalls::syncFile(fd);
    }

private:
    // How much of `length` a call at `where` may move before the fault, or
    // the fault itself.
    qint64 allowedAt(FailOn where, qint64 length) const {
        if (failOn != where) return length;
        if (copied_ >= failAtByte) return byteError;
        return std::min(length, failAtByte - copied_);
    }
    qint64 counted(qint64 result) {
        if (result > 0) {
            copied_ += result;
            if (afterChunk) afterChunk(copied_);
        }
        return result;
    }
    qint64 copied_ = 0;
};

}  // namespace vlx::test
