// Which outside programs named in the settings may run: installed-looking
// programs only, never one from a library, temporary or data folder.
#include "app/identify/content_analysis/analysis_program_check.h"

#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vlx {
namespace {

// Qt has two sets of flags for the owner's rights, Owner and User. On Unix, setPermissions sets an
// owner bit when either flag is given, so both must be taken out to clear one. Together these give
// mode 0700.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                QFileDevice::ExeUser;
// Adds read and execute for group and others, which makes 0755: anyone may run the file, but only
// the owner may write it.
constexpr QFileDevice::Permissions kInstalled =
    kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// The mode is set after the file is written, so the process umask does not affect it.
QString program(const QString& folder, const QString& name, QFileDevice::Permissions permissions) {
    const QString path = test::writeFile(folder, name, "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(path, permissions);
    return path;
}

// mkpath creates the folder under the umask, which usually strips write permission for others.
// Setting the mode afterwards lets a test get exactly the bits it asks for.
QString folderWith(const QString& root, const QString& name, QFileDevice::Permissions permissions) {
    const QString path = QDir(root).filePath(name);
    QDir().mkpath(path);
    QFile::setPermissions(path, permissions);
    return path;
}

class AnalysisProgramCheckTest : public ::testing::Test {
protected:
    // Stays ahead of the other members: they are initialized in declaration order, bin and library
    // are created inside this folder, and check needs library.
    QTemporaryDir base;
    QString bin = folderWith(base.path(), QStringLiteral("bin"), kInstalled);
    QString library = folderWith(base.path(), QStringLiteral("library"), kInstalled);
    // The test's own folder lies in the temporary folder, which the real
    // rules refuse: here only the library folder is refused.
    AnalysisProgramCheck check{QStringList{library}};
};

TEST_F(AnalysisProgramCheckTest, AnInstalledProgramRunsByItsResolvedPath) {
    const QString good = program(bin, QStringLiteral("speech"), kInstalled);
    const QString link = QDir(bin).filePath(QStringLiteral("speech-link"));
    ASSERT_TRUE(QFile::link(good, link));

    // value_or turns a refusal into an empty string, so a refused program shows up as a failed
    // comparison.
    EXPECT_EQ(check.check(good).value_or(QString()), QFileInfo(good).canonicalFilePath());
    EXPECT_EQ(check.check(link).value_or(QString()), QFileInfo(good).canonicalFilePath());
    EXPECT_EQ(check.check(bin + QStringLiteral("/../bin/speech")).value_or(QString()),
              QFileInfo(good).canonicalFilePath());
}

TEST_F(AnalysisProgramCheckTest, ProgramsThatDoNotLookInstalledAreRefusedWithTheReason) {
    const QString open = folderWith(base.path(), QStringLiteral("open"), kInstalled | QFileDevice::WriteOther);
    const QString sticky = folderWith(base.path(), QStringLiteral("sticky"), kInstalled);
    // QFileDevice has no sticky flag, hence chmod. Everyone may write to a 01777 folder, but only
    // a file's owner, the folder's owner or root may rename or delete a file in it. Others cannot
    // swap the program, so it is accepted, unlike the one in the 0757 folder.
    ASSERT_EQ(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
    const QString inLibrary = program(library, QStringLiteral("speech"), kInstalled);
    // The link sits in an accepted folder and its target in a refused one, so the folder rule has
    // to look at the target.
    const QString linkToLibrary = QDir(bin).filePath(QStringLiteral("from-library"));
    ASSERT_TRUE(QFile::link(inLibrary, linkToLibrary));

    struct Case {
        QString path;
        const char* reason;  // empty: accepted
    };
    // Building this table also creates the files, so each name must be new within its folder.
    const Case cases[] = {
        {QString(), "no program is set"},
        {QStringLiteral("   "), "no program is set"},
        {QStringLiteral("bin/speech"), "not absolute"},
        {QDir(bin).filePath(QStringLiteral("missing")), "does not exist"},
        {bin, "not a regular file"},
        {program(bin, QStringLiteral("plain"), kOwnerOnly & ~(QFileDevice::ExeOwner | QFileDevice::ExeUser)),
         "not executable"},
        {program(bin, QStringLiteral("group"), kInstalled | QFileDevice::WriteGroup), "others than its owner"},
        {program(bin, QStringLiteral("world"), kInstalled | QFileDevice::WriteOther), "others than its owner"},
        {program(open, QStringLiteral("speech"), kInstalled), "may replace it"},
        {program(sticky, QStringLiteral("speech"), kInstalled), ""},
        {inLibrary, "where programs are not run from"},
        {linkToLibrary, "where programs are not run from"},
        {library + QStringLiteral("/../library/speech"), "where programs are not run from"},
    };
    for (const Case& c : cases) {
        const auto verdict = check.check(c.path);
        if (*c.reason == '\0') {
            EXPECT_TRUE(verdict.has_value()) << c.path.toStdString() << ": " << verdict.error().toStdString();
            continue;
        }
        // Stops the test here, because the lines below read error(), which exists only on a
        // refusal.
        ASSERT_FALSE(verdict.has_value()) << c.path.toStdString();
        EXPECT_TRUE(verdict.error().contains(QLatin1String(c.reason)))
            << c.path.toStdString() << ": " << verdict.error().toStdString();
        // The message quotes the path as it was given, not trimmed or resolved: three blanks
        // appear as three blanks between the quotes.
        EXPECT_TRUE(verdict.error().contains(QStringLiteral("\"%1\"").arg(c.path))) << verdict.error().toStdString();
    }
}

TEST_F(AnalysisProgramCheckTest, TheSystemRulesRefuseTheTemporaryFolderAndEveryLibraryFolder) {
    const QString good = program(bin, QStringLiteral("speech"), kInstalled);
    const QString inLibrary = program(library, QStringLiteral("ocr"), kInstalled);
    const AnalysisProgramCheck system = AnalysisProgramCheck::forLibraryRoots({library});

    EXPECT_TRUE(system.refusedFolders().contains(QDir::cleanPath(QDir::tempPath())));
    // This program lies outside the library folder, so its refusal comes from the temporary folder
    // alone.
    const auto inTemp = system.check(good);
    ASSERT_FALSE(inTemp.has_value());
    EXPECT_TRUE(inTemp.error().contains(QStringLiteral("where programs are not run from")));
    EXPECT_FALSE(system.check(inLibrary).has_value());
    EXPECT_TRUE(system.check(QStringLiteral("/bin/sh")).has_value());
}

}  // namespace
}  // namespace vlx
