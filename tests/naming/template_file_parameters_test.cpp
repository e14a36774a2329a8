/*
 * Reads modification times through an asynchronous call and checks that a real file gives its
 * time, while a missing path or a folder gives none.
 */
#include "app/naming/templates/file_parameters.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Waits up to ten seconds while events keep being processed. EXPECT_TRUE does not leave the
// function, so the second isFinished() check is needed: result() on an unfinished future would
// block without a limit.
std::optional<QDateTime> modifiedTime(const QString& path) {
    const auto future = vlx::readFileModifiedTime(path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 10000));
    return future.isFinished() ? future.result() : std::nullopt;
}

TEST(FileParameters, KindsHaveTheirTextForm) {
    EXPECT_EQ(vlx::fileParameterKindText(vlx::FileParameterKind::photo), QStringLiteral("FileParameterKind.photo"));
    EXPECT_EQ(vlx::fileParameterKindText(vlx::FileParameterKind::audio), QStringLiteral("FileParameterKind.audio"));
    EXPECT_EQ(vlx::fileParameterKindText(vlx::FileParameterKind::other), QStringLiteral("FileParameterKind.other"));
}

TEST(FileParameters, ModifiedTimeOfAFileAndNoneWithoutOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.flac"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QDateTime when(QDate(2021, 6, 5), QTime(10, 20, 30), Qt::UTC);
    // QFile can set a time only while the file is open, so this comes before close().
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(modifiedTime(path), when);
    EXPECT_EQ(modifiedTime(dir.filePath(QStringLiteral("gone.flac"))), std::nullopt);
    EXPECT_EQ(modifiedTime(dir.path()), std::nullopt);
}

}  // namespace
