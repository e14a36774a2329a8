#include "app/file_changes/name_taken.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace vlx::test {
namespace {

class YardNameTakenTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

TEST_F(YardNameTakenTest, DecidesByTheEntryAtTheTargetNotByItsText) {
    writeFile(dir.path(), QStringLiteral("show.mkv"), "mine");
    writeFile(dir.path(), QStringLiteral("Show.mkv"), "someone else's");
    writeFile(dir.path(), QStringLiteral("solo.mkv"), "alone");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder")));
    // A second name of the same file stands for the case-insensitive file
    // systems, where "SOLO.mkv" is the source's own entry.
    ASSERT_EQ(::link(QFile::encodeName(at(QStringLiteral("solo.mkv"))).constData(),
                     QFile::encodeName(at(QStringLiteral("SOLO.mkv"))).constData()),
              0);
    ASSERT_TRUE(QFile::link(at(QStringLiteral("gone.mkv")), at(QStringLiteral("dangling.mkv"))));
    ASSERT_TRUE(QFile::link(at(QStringLiteral("solo.mkv")), at(QStringLiteral("to-solo.mkv"))));

    struct Case {
        const char* source;
        const char* target;
        bool taken;
    };
    const Case cases[] = {
        {"show.mkv", "Show.mkv", true},        // a case-only change beside a different file
        {"show.mkv", "Other.mkv", false},      // nothing there
        {"show.mkv", "show.mkv", false},       // the file itself
        {"solo.mkv", "SOLO.mkv", false},       // the same file under the other case
        {"show.mkv", "dangling.mkv", true},    // a link counts even when it leads nowhere
        {"solo.mkv", "to-solo.mkv", true},     // a link is an entry of its own
        {"show.mkv", "Folder", true},          // a folder takes the name too
        {"missing.mkv", "Show.mkv", true},     // without a source, anything there is another file
        {"show.mkv", "solo.mkv/a.mkv", true},  // a target that cannot be looked at is not called free
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNameTakenByOtherFile(at(QString::fromLatin1(c.source)), at(QString::fromLatin1(c.target))), c.taken)
            << c.source << " -> " << c.target;
    }
}

TEST(YardNameTakenNotice, NamesTheFileAndTheWayOut) {
    const NameTakenNotice notice = nameTakenNotice(QStringLiteral("Show S01E01.mkv"));
    EXPECT_EQ(
        notice.title,
        QStringLiteral("Another file is already called \"Show S01E01.mkv\" in that folder, so nothing was renamed."));
    EXPECT_EQ(notice.nextStep, QStringLiteral("Rename or move that file first, then try again."));
}

}  // namespace
}  // namespace vlx::test
