/*
 * Builds small folder trees, runs the scan that registers files lying in _originals folders, and
 * checks the rows, the audit log and the settings flag it leaves. The fixture supplies the folder,
 * the database, the settings and the service under test. Two entry points are covered:
 * registerExistingOriginals scans whenever it is called, while runRetroactiveScanOnce scans only
 * until a flag in the settings says that it has finished. Rows persist between scans, so a
 * repeated scan counts just the files added since.
 */
#include "tests/trash/preserved_originals_fixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace vlx;
using namespace vlx::test;

namespace {

class PreservedOriginalsScanTest : public PreservedOriginalsFixture {
protected:
    QTemporaryDir outside;

    // The target is stored in the link as given, so callers pass absolute paths; only the link's
    // own place is relative. ASSERT_EQ returns from this helper alone, so a test goes on after a
    // failed link.
    void link(const QString& target, const QString& relative) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()), 0);
    }
};

TEST_F(PreservedOriginalsScanTest, RegistersEveryUnknownFileOfOriginalsFoldersWithoutFollowingLinks) {
    make(QStringLiteral("Film/_originals/Film.mkv"));
    make(QStringLiteral("Film/_originals/older/Film.mp4"));
    make(QStringLiteral("Film/_originals/notes.txt"));
    // The capital O makes this a different folder name, and its file is absent from the expected
    // paths below.
    make(QStringLiteral("Show/_Originals/Episode.mkv"));
    make(QStringLiteral("Known/_originals/Known.mkv"));
    // This copy has its row before the scan, which must not register it again: four files lie in
    // folders that count, but only three are new.
    registerCopy(QStringLiteral("Known/Known.mkv"), QStringLiteral("Known/_originals/Known.mkv"));
    // A loop back to the root and a way out of it lead nowhere.
    link(filesDir.path(), QStringLiteral("Film/loop"));
    QDir().mkpath(outside.filePath(QStringLiteral("_originals")));
    QFile escaped(outside.filePath(QStringLiteral("_originals/Escaped.mkv")));
    ASSERT_TRUE(escaped.open(QIODevice::WriteOnly));
    escaped.close();
    link(outside.path(), QStringLiteral("out"));
    QDir().mkpath(path(QStringLiteral("Linked")));
    // Here the _originals folder itself is the link, so it is not enough to check the folders
    // above it.
    link(outside.filePath(QStringLiteral("_originals")), QStringLiteral("Linked/_originals"));

    const auto registered = originals.registerExistingOriginals();

    ASSERT_TRUE(registered.has_value()) << registered.error().toStdString();
    EXPECT_EQ(*registered, 3);
    EXPECT_EQ(registeredPaths(),
              (QStringList{QStringLiteral("Film/_originals/Film.mkv"), QStringLiteral("Film/_originals/notes.txt"),
                           QStringLiteral("Film/_originals/older/Film.mp4"), QStringLiteral("Known/_originals/Known.mkv")}));
    for (const PreservedOriginal& row : rows()) {
        // The row for Known.mkv came from registerCopy, so only the rows under Film/ show what the
        // scan itself fills in.
        if (!row.preservedPath.contains(QStringLiteral("Film/"))) continue;
        // With no record of where a file came from, the row carries the preserved path as its
        // original path too, and a restore is refused.
        EXPECT_EQ(row.originalPath, row.preservedPath);
        EXPECT_EQ(row.sourceFeature, QStringLiteral("transcoder"));
        EXPECT_FALSE(row.retentionUntil.has_value());
        EXPECT_EQ(row.notes, QStringLiteral("unknown source — created before tracking"));
        // Compared in whole seconds, so a difference in the fraction between the stored time and
        // the file's does not matter.
        EXPECT_EQ(row.createdAt.toSecsSinceEpoch(), QFileInfo(row.preservedPath).lastModified().toSecsSinceEpoch());
        EXPECT_EQ(PreservedOriginals::restoreRefusal(row),
                  QStringLiteral("VLX does not know where this original belonged"));
    }
    EXPECT_EQ(audit(),
              QStringList{QStringLiteral(R"(preserved_original_retroactive_scan - {"registered":3,"dirs":2})")});

    // value() throws when the query failed, so a database error cannot pass for the answer
    // "false".
    const auto from = [&](const char* feature) {
        return database
            ->run([&](DbSession& session) { return hasPreservedOriginalsFrom(session, QString::fromLatin1(feature)); })
            .value();
    };
    EXPECT_TRUE(from("transcoder"));
    EXPECT_FALSE(from("manual_rename"));

    // A second scan finds nothing new and leaves no audit entry.
    EXPECT_EQ(originals.registerExistingOriginals(), 0);
    EXPECT_EQ(audit().size(), 1);
}

TEST_F(PreservedOriginalsScanTest, NestedRootsAreWalkedOnceAndAMissingRootIsPassedOver) {
    make(QStringLiteral("Films/_originals/A.mkv"));
    // This folder lies below a root that is scanned already, so A.mkv can be reached twice but has
    // to be counted once.
    addRoot(path(QStringLiteral("Films")));
    // Nothing creates this folder on disk; the scan must still succeed for the other roots.
    addRoot(path(QStringLiteral("Unplugged")));
    EXPECT_EQ(originals.registerExistingOriginals(), 1);
    EXPECT_EQ(registeredPaths(), QStringList{QStringLiteral("Films/_originals/A.mkv")});
    EXPECT_EQ(audit(),
              QStringList{QStringLiteral(R"(preserved_original_retroactive_scan - {"registered":1,"dirs":1})")});
}

TEST_F(PreservedOriginalsScanTest, TheStartUpScanRunsUntilItHasSucceededOnce) {
    make(QStringLiteral("Film/_originals/First.mkv"));
    runRetroactiveScanOnce(originals, settings);
    EXPECT_EQ(settings.getBool(QStringLiteral("preserved_originals_retroactive_scan_v1_done")), true);

    make(QStringLiteral("Film/_originals/Later.mkv"));
    // The flag set by the first run turns this call into a no-op, so Later.mkv stays unregistered
    // until the direct scan below.
    runRetroactiveScanOnce(originals, settings);
    EXPECT_EQ(registeredPaths(), QStringList{QStringLiteral("Film/_originals/First.mkv")});
    // The storage page's button still scans.
    EXPECT_EQ(originals.registerExistingOriginals(), 1);

    // A run that was stopped does not count as done.
    settings.remove(QStringLiteral("preserved_originals_retroactive_scan_v1_done"));
    // The stop is requested before the call, so the scan sees it from the start. The flag has to
    // stay absent, or the next start would skip the work left undone.
    std::stop_source stop;
    stop.request_stop();
    runRetroactiveScanOnce(originals, settings, stop.get_token());
    EXPECT_FALSE(settings.getBool(QStringLiteral("preserved_originals_retroactive_scan_v1_done")).has_value());
}

// A first start has no library folders yet: the scan waits for a start that
// has some, so the folders added during setup are scanned too.
TEST_F(PreservedOriginalsScanTest, AStartWithoutLibraryFoldersLeavesTheScanForTheNextStart) {
    ASSERT_TRUE(database->run([](DbSession& session) { return session.write("DELETE FROM library_roots", {}, {}); }));
    runRetroactiveScanOnce(originals, settings);
    EXPECT_FALSE(settings.getBool(QStringLiteral("preserved_originals_retroactive_scan_v1_done")).has_value());

    make(QStringLiteral("Film/_originals/Film.mkv"));
    addRoot(filesDir.path());
    runRetroactiveScanOnce(originals, settings);
    EXPECT_EQ(settings.getBool(QStringLiteral("preserved_originals_retroactive_scan_v1_done")), true);
    EXPECT_EQ(registeredPaths(), QStringList{QStringLiteral("Film/_originals/Film.mkv")});
}

}  // namespace
