/*
 * Checks when fileIdentity treats two paths as one file: a hard link or another spelling of the
 * path gives an equal identity, while equal content or a symbolic link to the file does not. A
 * path with nothing behind it gives a result that tests false.
 */
#include "app/platform/file_ops/file_identity.h"

#include "tests/platform/file_ops_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace vlx;
using namespace vlx::test;

namespace {

TEST(FileIdentityTest, NamesOfOneFileShareAnIdentityAndLinksAreNotFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("show.mkv"));
    const QString other = dir.filePath(QStringLiteral("Show.mkv"));
    const QString hardLink = dir.filePath(QStringLiteral("second name.mkv"));
    const QString symlink = dir.filePath(QStringLiteral("pointer.mkv"));
    const QString dangling = dir.filePath(QStringLiteral("dangling.mkv"));
    ASSERT_TRUE(writeTestFile(file, "episode"));
    // Needs a case-sensitive folder; elsewhere this would write to show.mkv again, and the two
    // identities would be equal.
    ASSERT_TRUE(writeTestFile(other, "episode"));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hardLink).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(file).constData(), QFile::encodeName(symlink).constData()), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all", QFile::encodeName(dangling).constData()), 0);

    const auto identity = fileIdentity(file);
    ASSERT_TRUE(identity);
    EXPECT_EQ(fileIdentity(hardLink), identity);
    EXPECT_EQ(fileIdentity(dir.path() + QStringLiteral("/./show.mkv")), identity);
    EXPECT_NE(fileIdentity(other), identity);
    EXPECT_NE(fileIdentity(symlink), identity);
    EXPECT_TRUE(fileIdentity(symlink));
    // The link has an identity of its own, even though its target does not exist.
    EXPECT_TRUE(fileIdentity(dangling));
    EXPECT_FALSE(fileIdentity(dir.filePath(QStringLiteral("absent.mkv"))));
    EXPECT_FALSE(fileIdentity(QString()));
}

}  // namespace
