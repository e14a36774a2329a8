// The Track Record's undo of a replacing conversion gives the original back
// byte for byte from wherever it was kept, also from another drive, and
// refuses before anything moves when a folder may no longer be changed. Real
// files in a temporary folder and a real encrypted library.
#include "tests/media/transcode_originals_fixture.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;
using test::TranscodeOriginalsTest;
using test::kConverted;
using test::kOriginal;

// The undo of the Track Record puts the very bytes of the original back at
// its place, sends the converted file to the trash and points the row at the
// original again, wherever the conversion kept it.
TEST_F(TranscodeOriginalsTest, UndoingAReplacementGivesTheOriginalBackByteForByte) {
    const OriginalHandlingChoice choices[] = {
        {}, {.kind = OriginalHandling::trash}, {.kind = OriginalHandling::moveToTier, .tierId = 0}};
    for (OriginalHandlingChoice choice : choices) {
        SCOPED_TRACE(static_cast<int>(choice.kind));
        ASSERT_TRUE(QDir(dir.path() + u"/Films"_s).removeRecursively());
        ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DELETE FROM library_movies"); }));
        if (choice.tierId) choice.tierId = addTier(dir.path() + u"/Cold"_s);
        const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
        const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);
        ASSERT_TRUE(replaced && replaced->replaceEntryId);

        const TrackRecordUndoResult result = undo({*replaced->replaceEntryId});

        EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
        EXPECT_EQ(test::readFile(files.original), kOriginal);
        EXPECT_EQ(filesHolding(kOriginal), QStringList{files.original});
        EXPECT_FALSE(QFileInfo::exists(files.target));
        EXPECT_FALSE(QFileInfo::exists(path(u"_originals"_s)));
        EXPECT_TRUE(preserved().empty());
        for (const TrackRecordEntry& entry : entries()) EXPECT_TRUE(entry.revertedAt) << entry.changeType.toStdString();
        auto row = database->run([&](DbSession& session) { return libraryMovieByPath(session, files.original); });
        ASSERT_TRUE(row && *row);
        EXPECT_EQ((*row)->fileName, u"heat.avi"_s);
    }
}

// A tier on another file system: the original goes there as a synced,
// verified copy and comes back the same way with the undo.
TEST_F(TranscodeOriginalsTest, AnOriginalCrossesToATierOnAnotherDriveAndBack) {
    QTemporaryDir otherDrive(u"/dev/shm/vlx-tier-XXXXXX"_s);
    if (!otherDrive.isValid()) GTEST_SKIP() << "no second file system at /dev/shm";
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
    const OriginalHandlingChoice choice{
        .kind = OriginalHandling::moveToTier, .tierId = addTier(otherDrive.path()), .keepFolders = false};

    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, choice), files);

    ASSERT_TRUE(replaced && replaced->replaceEntryId) << (replaced ? "" : replaced.error().sentence.toStdString());
    const QString archived = otherDrive.filePath(u"heat.avi"_s);
    EXPECT_EQ(replaced->outcome, (OriginalOutcome{KeptIn::archive, archived}));
    EXPECT_EQ(test::readFile(archived), kOriginal);
    EXPECT_FALSE(QFileInfo::exists(files.original));
    EXPECT_TRUE(openSteps().isEmpty()) << openSteps().join(u", "_s).toStdString();

    const TrackRecordUndoResult result = undo({*replaced->replaceEntryId});

    EXPECT_TRUE(result.messages.isEmpty()) << result.messages.join(u'\n').toStdString();
    EXPECT_EQ(test::readFile(files.original), kOriginal);
    EXPECT_FALSE(QFileInfo::exists(archived));
}

// A folder the program may no longer change refuses the undo before
// anything moves, and says what the user can do by hand.
TEST_F(TranscodeOriginalsTest, AnUndoOutsideTheAllowedFoldersChangesNothing) {
    const ReplacementFiles files = convert(u"heat.avi"_s, u"heat.mkv"_s);
    const auto replaced = replaceOriginalWithConverted(*database, *settings, jobFor(files, {}), files);
    ASSERT_TRUE(replaced && replaced->replaceEntryId && replaced->outcome);
    const QString kept = *replaced->outcome->kept;
    const struct Case {
        const char* name;
        QString refused;  // the folder the check refuses
        QString says;
    } cases[] = {
        {"kept outside", QFileInfo(kept).path(),
         u"heat.avi: The original is kept at \"%1\", outside the folders VLX may change, so nothing was changed. "
         u"To undo this by hand, move it back to \"%2\" in place of the converted file."_s.arg(kept, path({}).chopped(1))},
        {"library folder gone", path({}).chopped(1),
         u"heat.avi: This folder is no longer part of the library, so nothing was changed."_s},
    };
    auto removeCheck = qScopeGuard([] { installPathAccessCheck({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installPathAccessCheck([refused = c.refused](const QString& candidate) -> Result<void> {
            if (QFileInfo(candidate).path() == refused) return tl::make_unexpected(u"refused"_s);
            return {};
        });

        const TrackRecordUndoResult result = undo({*replaced->replaceEntryId});

        EXPECT_EQ(result.messages, QStringList{c.says});
        EXPECT_EQ(test::readFile(kept), kOriginal);
        EXPECT_EQ(test::readFile(files.target), kConverted);
    }
}

}  // namespace
}  // namespace vlx
