// What the queue dialog's originals block hands to the queue: only the target
// of the chosen handling, no folder for an empty one, and nothing moved or
// deleted for a new version.
#include "app/media/transcode/queue_originals_choice.h"
#include "tests/support/refusal_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The block is filled with a tier, a source and a folder at once, so a target that does not belong
// to the chosen handling would show up in the result.
TEST(QueueOriginalsChoice, HandsOverOnlyTheChosenTarget) {
    QueueOriginalsState filled;
    // 7 and 3 differ so that mixing up the two ids would be noticed.
    filled.tierId = 7;
    filled.sourceId = 3;
    filled.customFolder = u"/mnt/originals"_s;
    filled.keepFolderStructure = false;

    struct Case {
        OriginalHandling handling;
        TranscodeOutputMode mode;
        QString customFolder;
        OriginalHandlingChoice expected;
    };
    const TranscodeOutputMode replace = TranscodeOutputMode::replaceOriginal;
    // The expected values list the handling, tier, source, folder and whether folders are kept.
    // For moveToTier, for example, 7 stays while source 3 and the folder are dropped. The last two
    // rows expect a default choice, even when deletion was picked.
    const std::vector<Case> cases{
        {OriginalHandling::keepLocal, replace, filled.customFolder, {OriginalHandling::keepLocal, {}, {}, {}, false}},
        {OriginalHandling::moveToTier, replace, filled.customFolder, {OriginalHandling::moveToTier, 7, {}, {}, false}},
        {OriginalHandling::moveToSource, replace, filled.customFolder,
         {OriginalHandling::moveToSource, {}, 3, {}, false}},
        {OriginalHandling::moveToCustomPath, replace, filled.customFolder,
         {OriginalHandling::moveToCustomPath, {}, {}, u"/mnt/originals"_s, false}},
        {OriginalHandling::moveToCustomPath, replace, QString(), {OriginalHandling::moveToCustomPath, {}, {}, {}, false}},
        {OriginalHandling::deleteOriginal, replace, filled.customFolder,
         {OriginalHandling::deleteOriginal, {}, {}, {}, false}},
        // A new version leaves the original alone whatever the block holds.
        {OriginalHandling::deleteOriginal, TranscodeOutputMode::spawnVersion, filled.customFolder, {}},
        {OriginalHandling::moveToTier, TranscodeOutputMode::spawnVersion, filled.customFolder, {}},
    };
    for (const Case& c : cases) {
        // A new copy for each row, so that no row sees the changes of the one before.
        QueueOriginalsState state = filled;
        state.handling = c.handling;
        state.customFolder = c.customFolder;
        EXPECT_EQ(originalsChoiceFor(state, c.mode), c.expected)
            << static_cast<int>(c.handling) << " mode " << static_cast<int>(c.mode) << " "
            << c.customFolder.toStdString();
    }
}

TEST(QueueOriginalsChoice, OffersEveryHandlingButTheTrash) {
    std::vector<OriginalHandling> offered;
    for (const OriginalsOption& option : queueOriginalsOptions()) offered.push_back(option.handling);
    // Compared as a whole list, so the order of the options is fixed along with their number.
    const std::vector<OriginalHandling> expected{OriginalHandling::keepLocal, OriginalHandling::moveToTier,
                                                 OriginalHandling::moveToSource, OriginalHandling::moveToCustomPath,
                                                 OriginalHandling::deleteOriginal};
    EXPECT_EQ(offered, expected);
    // The label carries the warning, and deletion stands last in the list.
    EXPECT_EQ(queueOriginalsOptions().back().label, u"Delete original (not recommended)"_s);
}

TEST(QueueOriginalsChoice, RefusesFoldersThatCannotTakeOriginals) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This folder really exists, so it stands for the accepted case.
    const QString usable = dir.filePath(u"originals"_s);
    ASSERT_TRUE(QDir().mkpath(usable));
    // A link that leads into a system folder is that folder.
    const QString intoSystem = dir.filePath(u"looks-harmless"_s);
    // QFile::link takes the target first and the new link second; only the link is created.
    ASSERT_TRUE(QFile::link(u"/etc"_s, intoSystem));
    struct Case {
        QString folder;
        bool refused;
    };
    // An empty text is not refused, since it means that no folder was chosen. A relative path is
    // refused, and the link is judged by where it leads, not by its own harmless place.
    const std::vector<Case> cases{{QString(), false}, {usable, false}, {u"originals/here"_s, true},
                                  {u"/etc"_s, true}, {intoSystem, true}};
    for (const Case& c : cases) {
        // Compares only whether there is a refusal, so its wording can change without touching
        // this test.
        EXPECT_EQ(refusalText(checkCustomOriginalsFolder(c.folder)).has_value(), c.refused) << c.folder.toStdString();
    }
}

}  // namespace
}  // namespace vlx
