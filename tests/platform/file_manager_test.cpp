/*
 * Checks how a request to reveal a path falls back from selecting the file, to selecting its
 * folder, to opening that folder, and when it asks for nothing at all. The tests hand
 * revealInFileManager a backend that notes each path it is given, then compare those notes with
 * real paths under a temporary folder. The two lists only grow, so a test that needs a different
 * answer from the backend makes a recorder of its own.
 */
#include "app/platform/file_manager.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vlx::platform::FileManagerBackend;
using vlx::platform::revealInFileManager;

// Records what the reveal asked for; `selectable` decides which items the
// file manager manages to select.
class RecordingFileManager final : public FileManagerBackend {
public:
    QStringList shown;
    QStringList opened;
    std::function<bool(const QString&)> selectable = [](const QString&) { return true; };

    bool showItem(const QString& absolutePath) override {
        shown << absolutePath;
        return selectable(absolutePath);
    }
    bool openFolder(const QString& absolutePath) override {
        opened << absolutePath;
        return true;
    }
};

class RevealTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingFileManager fm;
    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
};

TEST_F(RevealTest, ExistingFileIsSelected) {
    const QString file = vlx::test::writeFile(dir.path(), QStringLiteral("Show/S01E01.mkv"));
    // The blanks around the path must be gone by the time the backend sees it, since the recorded
    // entry is compared with the bare path.
    EXPECT_TRUE(revealInFileManager(QStringLiteral("  ") + file + QStringLiteral(" "), fm));
    EXPECT_EQ(fm.shown, QStringList{file});
    EXPECT_TRUE(fm.opened.isEmpty());
}

TEST_F(RevealTest, MissingFileSelectsItsFolderOrOpensIt) {
    QDir().mkpath(path(QStringLiteral("Show")));
    EXPECT_TRUE(revealInFileManager(path(QStringLiteral("Show/gone.mkv")), fm));
    EXPECT_EQ(fm.shown, QStringList{path(QStringLiteral("Show"))});

    RecordingFileManager refusing;
    // With selection refused, the folder is tried first and then opened, and the reveal still
    // counts as a success.
    refusing.selectable = [](const QString&) { return false; };
    EXPECT_TRUE(revealInFileManager(path(QStringLiteral("Show/gone.mkv")), refusing));
    EXPECT_EQ(refusing.opened, QStringList{path(QStringLiteral("Show"))});
}

TEST_F(RevealTest, NothingStartsWhenTheFolderIsGoneOrThePathEmpty) {
    EXPECT_FALSE(revealInFileManager(path(QStringLiteral("Gone/x.mkv")), fm));
    EXPECT_FALSE(revealInFileManager(QStringLiteral("   "), fm));
    EXPECT_TRUE(fm.shown.isEmpty());
    EXPECT_TRUE(fm.opened.isEmpty());
}

TEST_F(RevealTest, NameStartingWithDashStaysAPath) {
    const QString file = vlx::test::writeFile(dir.path(), QStringLiteral("-rf --help.mkv"));
    EXPECT_TRUE(revealInFileManager(file, fm));
    ASSERT_EQ(fm.shown.size(), 1);
    // A leading slash keeps a name such as "-rf --help.mkv" from being read as options on a
    // command line.
    EXPECT_TRUE(fm.shown.first().startsWith(QLatin1Char('/')));
}

}  // namespace
