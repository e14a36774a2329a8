// Small pieces other screens use: the notices of deleting library files, the
// test whether a folder holds video and the memory of closed service notices.
#include "app/catalog/library_delete_notices.h"
#include "app/catalog/scan/folder_video_check.h"
#include "app/core/dismissed_notices.h"
#include "app/core/settings_store.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

TEST(YardDeleteNotices, FailuresAreCountedAndTheRestIsExplained) {
    // Two files were deleted, one failed and three were asked for. The title counts the failure
    // against the request, "1 of 3", and the body reports the two that went.
    LibraryNoticeText notice =
        libraryDeleteOutcomeNotice(LibraryDeleteMode::trash, {2, {QStringLiteral("c.mkv: the drive is read-only")}}, 3);
    EXPECT_EQ(notice.level, LibraryNoticeLevel::error);
    EXPECT_EQ(notice.duration, std::chrono::seconds(12));
    EXPECT_EQ(notice.title, QStringLiteral("1 of 3 files could not be deleted"));
    EXPECT_EQ(notice.errorText, QStringLiteral("c.mkv: the drive is read-only"));
    EXPECT_EQ(notice.body, QStringLiteral("2 were. The rest stay in the library."));

    // With nothing deleted the body changes to advice on trying again. Several reasons are joined
    // with line breaks, in the order given.
    notice = libraryDeleteOutcomeNotice(LibraryDeleteMode::permanent,
                                        {0, {QStringLiteral("a: gone"), QStringLiteral("b: gone")}}, 2);
    EXPECT_EQ(notice.title, QStringLiteral("2 of 2 files could not be deleted"));
    EXPECT_EQ(notice.errorText, QStringLiteral("a: gone\nb: gone"));
    EXPECT_EQ(notice.body, QStringLiteral("Nothing was deleted. Check the drive is connected, then try again."));
}

TEST(YardDeleteNotices, SuccessSaysWhereTheFilesWent) {
    struct Case {
        LibraryDeleteMode mode;
        int count;
        QString title;
        std::optional<QString> body;
    };
    // Each mode comes with one file and with several, because the wording changes with the number.
    // A permanent delete has no body, as there is no undo to point to.
    const Case cases[] = {
        {LibraryDeleteMode::trash, 1, QStringLiteral("1 file moved to the trash"),
         QStringLiteral("Undo in Track Record puts it back.")},
        {LibraryDeleteMode::trash, 4, QStringLiteral("4 files moved to the trash"),
         QStringLiteral("Undo in Track Record puts each one back.")},
        {LibraryDeleteMode::permanent, 1, QStringLiteral("1 file deleted for good"), std::nullopt},
        {LibraryDeleteMode::permanent, 2, QStringLiteral("2 files deleted for good"), std::nullopt},
    };
    for (const Case& c : cases) {
        // The number deleted equals the number asked for and the failure list is empty, which
        // selects the success notice.
        const LibraryNoticeText notice = libraryDeleteOutcomeNotice(c.mode, {c.count, {}}, c.count);
        EXPECT_EQ(notice.level, LibraryNoticeLevel::success);
        EXPECT_EQ(notice.title, c.title);
        EXPECT_EQ(notice.body, c.body) << c.title.toStdString();
    }
}

TEST(YardDeleteNotices, AFlowStoppedHalfWayPointsToTrackRecord) {
    const LibraryNoticeText files = libraryRemoveFailureNotice(LibraryDeleteMode::trash, QStringLiteral("disk full"));
    EXPECT_EQ(files.title, QStringLiteral("The files could not all be deleted"));
    EXPECT_EQ(files.errorText, QStringLiteral("disk full"));
    EXPECT_EQ(files.body, QStringLiteral("What changed is in Track Record. Reload the page to see what is left."));
    // Removing entries alone deletes no files, so this mode speaks of items removed.
    EXPECT_EQ(libraryRemoveFailureNotice(LibraryDeleteMode::entriesOnly, QStringLiteral("x")).title,
              QStringLiteral("The items could not all be removed"));
}

TEST(YardFolderVideo, FindsVideoDownToThreeLevelsWithoutFollowingLinks) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // The folder c lies three levels below "three", the deepest level still searched; the capital
    // extension must match as well. In "four" the clip sits one level deeper, in d, and is not
    // found.
    writeFile(root, QStringLiteral("three/a/b/c/Clip.MKV"), "v");
    writeFile(root, QStringLiteral("four/a/b/c/d/clip.mkv"), "v");
    writeFile(root, QStringLiteral("notes/readme.txt"), "t");
    writeFile(root, QStringLiteral("notes/cover.jpg"), "p");
    // A disc image counts as video. This folder also serves as the target of both links below, so
    // the links lead to something that would be found if they were followed.
    writeFile(root, QStringLiteral("elsewhere/film.iso"), "v");
    QDir().mkpath(root + QStringLiteral("/linked"));
    // Asserted, because without the links "linked" would be an empty folder and answer false for
    // the wrong reason.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/elsewhere"), root + QStringLiteral("/linked/folder")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/elsewhere/film.iso"), root + QStringLiteral("/linked/film.iso")));

    // "missing" is never created and still answers true. So false means that the folder was
    // searched and held no video within reach, while true does not prove that there is one.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("three"), true},     {QStringLiteral("four"), false},   {QStringLiteral("notes"), false},
        {QStringLiteral("elsewhere"), true}, {QStringLiteral("linked"), false}, {QStringLiteral("missing"), true},
    };
    for (const auto& [folder, holds] : cases) {
        EXPECT_EQ(folderContainsVideo(root + QLatin1Char('/') + folder), holds) << folder.toStdString();
    }
}

TEST(YardDismissedNotices, KeepsTheNewestTwentyAndRemembersThemAcrossRuns) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.json"));
    {
        // This store lives in its own block, so it is gone before a second one opens the same
        // file, as in a new run of the app.
        SettingsStore settings(file);
        DismissedNotices announcements(settings, DismissedNotices::kAnnouncementsKey);
        QSignalSpy changes(&announcements, &DismissedNotices::changed);
        // One more than the list holds: the 21st pushes out news-1, leaving news-2 to news-21.
        for (int i = 1; i <= 21; ++i) announcements.dismissStatusNotice(QStringLiteral("news-%1").arg(i));
        announcements.dismissStatusNotice(QStringLiteral("news-21"));
        announcements.dismissStatusNotice(QString());
        // There were 23 calls but 21 signals: closing news-21 again and closing an empty id change
        // nothing and stay silent.
        EXPECT_EQ(changes.size(), 21);
        EXPECT_FALSE(announcements.isDismissed(QStringLiteral("news-1")));
        EXPECT_TRUE(announcements.isDismissed(QStringLiteral("news-2")));
        EXPECT_TRUE(announcements.isDismissed(QStringLiteral("news-21")));
        DismissedNotices status(settings, DismissedNotices::kStatusNoticesKey);
        status.dismissStatusNotice(QStringLiteral("outage-7"));
        // Makes sure the file is written before the second store reads it; otherwise the checks
        // below would say nothing about what was kept.
        ASSERT_TRUE(settings.flush());
    }
    SettingsStore again(file);
    const QStringList kept = again.getStringList(DismissedNotices::kAnnouncementsKey).value_or(QStringList());
    ASSERT_EQ(kept.size(), 20);
    // The list runs from oldest to newest, so the front entry is the next to be dropped.
    EXPECT_EQ(kept.front(), QStringLiteral("news-2"));
    EXPECT_EQ(kept.back(), QStringLiteral("news-21"));
    EXPECT_TRUE(DismissedNotices(again, DismissedNotices::kStatusNoticesKey).isDismissed(QStringLiteral("outage-7")));
    // The two keys are separate lists: a closed announcement does not count as a closed status
    // notice, even in the same settings file.
    EXPECT_FALSE(DismissedNotices(again, DismissedNotices::kStatusNoticesKey).isDismissed(QStringLiteral("news-2")));
}

}  // namespace
}  // namespace vlx::test
