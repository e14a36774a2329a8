/*
 * Checks that the program lookup ignores PATH and accepts nothing but executable regular files.
 * The tests build their own temporary folders and hand them to systemProgramPath as its folder
 * list; without that list the lookup uses the system folders.
 */
#include "app/platform/system_programs.h"
#include "tests/support/environment_override.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::platform::systemProgramFolders;
using vlx::platform::systemProgramPath;

TEST(SystemPrograms, AreTakenFromTheSystemFoldersAndNeverFromPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath(QStringLiteral("bin"));
    for (const char* name : {"xdg-open", "lsblk"}) {
        ASSERT_FALSE(vlx::test::writeScript(bin, QString::fromLatin1(name), "exit 0\n").isEmpty());
    }
    // PATH now holds just the folder with the two scripts, so a lookup that consulted it would
    // return a path there and fail the folder check below.
    const vlx::test::EnvironmentOverride path("PATH", QFile::encodeName(bin));

    for (const char* name : {"xdg-open", "lsblk"}) {
        const auto found = systemProgramPath(QString::fromLatin1(name));
        if (!found) continue;  // not installed on this machine
        EXPECT_TRUE(systemProgramFolders().contains(QFileInfo(*found).path())) << found->toStdString();
    }
    // The first folder does not exist, so the lookup has to pass over it and go on to the second.
    EXPECT_EQ(systemProgramPath(QStringLiteral("xdg-open"), {dir.filePath(QStringLiteral("none")), bin}),
              QDir(bin).filePath(QStringLiteral("xdg-open")));
}

TEST(SystemPrograms, OnlyARunnableRegularFileIsAProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Created without execute permission: a regular file that cannot be run. The folder below is
    // the opposite case, normally with its execute bit set but not a regular file.
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    EXPECT_FALSE(systemProgramPath(QStringLiteral("plain"), {dir.path()}).has_value());
    EXPECT_FALSE(systemProgramPath(QStringLiteral("folder"), {dir.path()}).has_value());
    EXPECT_FALSE(systemProgramPath(QStringLiteral("missing"), {dir.path()}).has_value());
}

}  // namespace
