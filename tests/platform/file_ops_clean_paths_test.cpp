#include "app/platform/file_ops/clean_paths.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The paths read from their text give what the clean-up gives, clean or not,
// absolute or not, so no caller sees another folder than before.
TEST(CleanPaths, TextReadPathsAgreeWithTheCleanUp) {
    for (const QString& path :
         {QStringLiteral("/srv/Show/Season 1/Show - S01E01.mkv"), QStringLiteral("/a.mkv"), QStringLiteral("/"),
          QStringLiteral("/srv/Show/"), QStringLiteral("//srv//Show/e.mkv"), QStringLiteral("/srv/./Show/e.mkv"),
          QStringLiteral("/srv/Other/../Show/e.mkv"), QStringLiteral("/srv/Show/.."), QStringLiteral("/srv/Show/."),
          QStringLiteral("/srv/.hidden/..e.mkv"), QStringLiteral("/srv/back\\slash/e.mkv"),
          QStringLiteral("/srv/.../e.mkv"), QStringLiteral("/./e.mkv"), QStringLiteral("/.."), QStringLiteral("/e"),
          QStringLiteral("relative/e.mkv"), QStringLiteral("e.mkv"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(vlx::cleanedPath(path), QDir::cleanPath(path));
        EXPECT_EQ(vlx::cleanFolderOf(path), QFileInfo(QDir::cleanPath(path)).absolutePath());
    }
    EXPECT_TRUE(vlx::isCleanAbsolutePath(u"/srv/.hidden/..e.mkv"));
    EXPECT_FALSE(vlx::isCleanAbsolutePath(u"/srv/Show/"));
    EXPECT_FALSE(vlx::isCleanAbsolutePath(u"/srv/../e.mkv"));
    EXPECT_FALSE(vlx::isCleanAbsolutePath(u"srv/e.mkv"));
}

}  // namespace
