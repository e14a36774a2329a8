#include "app/browse/video_picker/picker_folder_names.h"

#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Show folders on disk, and the paths the library stored for them: "the
// office" reaches the folder "The Office" (as it does on a file system that
// ignores letter case), "the wire" is stored exactly as on disk, "office"
// reaches a folder of another name, "gone" does not exist.
class PickerFolderNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        tv = dir.filePath(QStringLiteral("TV"));
        ASSERT_TRUE(QDir().mkpath(tv + QStringLiteral("/The Office/Season 1")));
        ASSERT_TRUE(QDir().mkpath(tv + QStringLiteral("/The Wire/Season 1")));
        ASSERT_TRUE(QFile::link(tv + QStringLiteral("/The Office"), tv + QStringLiteral("/the office")));
        ASSERT_TRUE(QFile::link(tv + QStringLiteral("/The Office"), tv + QStringLiteral("/office")));
    }

    QTemporaryDir dir;
    QString tv;
};

TEST_F(PickerFolderNames, NamesOnlyFoldersWhoseDiskNameDiffersInLetterCase) {
    EXPECT_EQ(vlx::folderNameOnDisk(tv + QStringLiteral("/the office")), QStringLiteral("The Office"));
    EXPECT_EQ(vlx::folderNameOnDisk(tv + QStringLiteral("/The Wire")), std::nullopt);
    EXPECT_EQ(vlx::folderNameOnDisk(tv + QStringLiteral("/office")), std::nullopt);
    EXPECT_EQ(vlx::folderNameOnDisk(tv + QStringLiteral("/gone")), std::nullopt);
}

TEST_F(PickerFolderNames, HandsBackWhatItFoundWhileItExists) {
    vlx::test::BackgroundThreads threads;
    std::vector<QHash<QString, QString>> found;
    auto lookup = std::make_unique<vlx::PickerFolderNameLookup>(
        threads.runner(), [&](const QHash<QString, QString>& names) { found.push_back(names); });
    const QString office = tv + QStringLiteral("/the office");
    lookup->lookUp({tv + QStringLiteral("/gone"), office, tv + QStringLiteral("/The Wire")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !found.empty(); }, 10000));
    EXPECT_EQ(found.front(), (QHash<QString, QString>{{office.toLower(), QStringLiteral("The Office")}}));

    // Gone before its answer came: nothing arrives.
    found.clear();
    lookup->lookUp({office});
    lookup.reset();
    ASSERT_TRUE(threads.waitForDone());
    QCoreApplication::processEvents();
    EXPECT_TRUE(found.empty());
}

}  // namespace
