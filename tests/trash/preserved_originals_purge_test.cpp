/*
 * Registers preserved copies with different expiry times and checks what purging, marking as kept
 * and deleting do to them. Each test compares several views of the same action: the files on the
 * disk, the remaining rows and the audit log. Expiry is judged against the fixture's manual clock,
 * so a copy falls due when a test advances that clock or registers it with a time already past.
 * Rows whose file or folder is absent are registered without making the file.
 */
#include "app/trash/trash_service.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/trash/preserved_originals_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vlx;
using namespace vlx::test;

namespace {

using Tree = QMap<QString, QByteArray>;

using PreservedOriginalsPurgeTest = PreservedOriginalsFixture;

TEST_F(PreservedOriginalsPurgeTest, RemovesOnlyExpiredCopiesAndKeepsThoseItCannotReach) {
    const QDateTime now = clock.now();
    // One second past its time is enough to be purged, while the next copy, due exactly now,
    // stays: the expiry must lie before the current time.
    registerCopy(QStringLiteral("A.mkv"), QStringLiteral("_originals/expired.mkv"), now.addSecs(-1));
    registerCopy(QStringLiteral("B.mkv"), QStringLiteral("_originals/due-now.mkv"), now);
    registerCopy(QStringLiteral("C.mkv"), QStringLiteral("_originals/future.mkv"), now.addDays(1));
    // Three days overdue, but the keep mark outranks the expiry.
    registerCopy(QStringLiteral("D.mkv"), QStringLiteral("_originals/kept.mkv"), now.addDays(-3), true);
    // Without a retention time a copy never falls due.
    registerCopy(QStringLiteral("E.mkv"), QStringLiteral("_originals/for-good.mkv"));
    // The file is absent but _originals exists, thanks to the other copies, so the copy is really
    // gone and its row can be dropped.
    registerCopy(QStringLiteral("F.mkv"), QStringLiteral("_originals/gone.mkv"), now.addDays(-3), false, false);
    // Here the whole folder is absent, which may mean a drive that is not connected, so the row
    // has to survive.
    registerCopy(QStringLiteral("Unplugged/G.mkv"), QStringLiteral("Unplugged/_originals/G.mkv"), now.addDays(-3),
                 false, false);
    registerCopy(QStringLiteral("H.mkv"), QStringLiteral("_originals/stuck.mkv"), now.addDays(-3));
    ScriptedFileCalls calls;
    // Fails the rename of one copy with EIO and lets the others through by returning no value.
    // That copy must keep both its file and its row.
    calls.onRenameNoReplace = [&](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from == QFile::encodeName(path(QStringLiteral("_originals/stuck.mkv")))) return EIO;
        return std::nullopt;
    };
    const ScopedFileSystemCalls installed(calls);

    // Counts expired.mkv, which was moved, and gone.mkv, which lost just its row. The other six
    // rows remain.
    EXPECT_EQ(originals.purgeExpired(), 2);

    // The list is sorted by character code, which puts the capital U before the underscore.
    EXPECT_EQ(registeredPaths(),
              (QStringList{QStringLiteral("Unplugged/_originals/G.mkv"), QStringLiteral("_originals/due-now.mkv"),
                           QStringLiteral("_originals/for-good.mkv"), QStringLiteral("_originals/future.mkv"),
                           QStringLiteral("_originals/kept.mkv"), QStringLiteral("_originals/stuck.mkv")}));
    EXPECT_EQ(tree(), (Tree{{QStringLiteral("_originals/due-now.mkv"), "_originals/due-now.mkv"},
                            {QStringLiteral("_originals/future.mkv"), "_originals/future.mkv"},
                            {QStringLiteral("_originals/kept.mkv"), "_originals/kept.mkv"},
                            {QStringLiteral("_originals/for-good.mkv"), "_originals/for-good.mkv"},
                            {QStringLiteral("_originals/stuck.mkv"), "_originals/stuck.mkv"},
                            {trashed(QStringLiteral("expired.mkv")), "_originals/expired.mkv"},
                            {trashed(QStringLiteral("expired.mkv.meta.json")), "sidecar"}}));
    // One entry covers the whole run, with no target path, hence the dash.
    EXPECT_EQ(audit(), QStringList{QStringLiteral(R"(preserved_original_purge_expired - {"count":2})")});
    // Dropping the row of gone.mkv moved no file, so it leaves no entry here.
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].source, QStringLiteral("Preserved originals"));
}

TEST_F(PreservedOriginalsPurgeTest, WithTheTrashOffExpiredCopiesAreDeletedAndNothingDueWritesNoAudit) {
    registerCopy(QStringLiteral("A.mkv"), QStringLiteral("_originals/A.mkv"), clock.now().addDays(1));
    EXPECT_EQ(originals.purgeExpired(), 0);
    EXPECT_TRUE(audit().isEmpty());

    setTrashEnabled(settings, false);
    // Two days go by, one more than the copy was given.
    clock.advance(std::chrono::hours(48));
    EXPECT_EQ(originals.purgeExpired(), 1);
    // An empty tree also rules out a trashed file and its sidecar.
    EXPECT_TRUE(tree().isEmpty());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(audit(), QStringList{QStringLiteral(R"(preserved_original_purge_expired - {"count":1})")});
}

TEST_F(PreservedOriginalsPurgeTest, KeepForeverClearsTheExpiryForGoodAndUnmarkingLeavesItClear) {
    const PreservedOriginal row =
        registerCopy(QStringLiteral("A.mkv"), QStringLiteral("_originals/A.mkv"), clock.now().addDays(1));
    // Marking erases the retention time instead of suspending it, so unmarking has nothing to
    // bring back and the purge 30 days later finds nothing due.
    ASSERT_TRUE(originals.setKeepForever(row.id, true).has_value());
    ASSERT_TRUE(originals.setKeepForever(row.id, false).has_value());
    // A row that is gone is no error and leaves no trace.
    ASSERT_TRUE(originals.setKeepForever(row.id + 100, true).has_value());

    clock.advance(std::chrono::hours(24 * 30));
    EXPECT_EQ(originals.purgeExpired(), 0);
    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(stored[0].userMarkedKeep);
    EXPECT_FALSE(stored[0].retentionUntil.has_value());
    const QString target = path(QStringLiteral("_originals/A.mkv"));
    EXPECT_EQ(
        audit(),
        (QStringList{
            QStringLiteral(R"(preserved_original_mark_keep %1 {"id":%2,"keep":true})").arg(target).arg(row.id),
            QStringLiteral(R"(preserved_original_mark_keep %1 {"id":%2,"keep":false})").arg(target).arg(row.id)}));
}

TEST_F(PreservedOriginalsPurgeTest, DeletingACopySendsItToTheTrashAndKeepsRowsOfUnpluggedDrives) {
    const PreservedOriginal here = registerCopy(QStringLiteral("A.mkv"), QStringLiteral("_originals/A.mkv"));
    const PreservedOriginal unplugged =
        registerCopy(QStringLiteral("Unplugged/B.mkv"), QStringLiteral("Unplugged/_originals/B.mkv"), {}, false, false);

    const auto removed = originals.remove(here.id);
    ASSERT_TRUE(removed.has_value()) << removed.error().toStdString();
    // The outer result tells whether the removal worked; the inner optional holds where the file
    // went and how.
    ASSERT_TRUE(removed->has_value());
    EXPECT_EQ((*removed)->path, path(trashed(QStringLiteral("A.mkv"))));
    EXPECT_EQ((*removed)->mode, FileDeleteMode::trash);

    // The folder of this copy does not exist, so the removal is refused and the row stays for when
    // it returns.
    const auto refused = originals.remove(unplugged.id);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("The folder of"))) << refused.error().toStdString();

    const auto again = originals.remove(here.id);
    ASSERT_FALSE(again.has_value());
    EXPECT_EQ(again.error(), QStringLiteral("This original is no longer in the list, so nothing was deleted."));

    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].id, unplugged.id);
    // The two refused removals add no line. The size is the length of the file's content, its
    // relative path "_originals/A.mkv", so 16 bytes.
    EXPECT_EQ(audit(),
              QStringList{QStringLiteral(
                              R"(preserved_original_delete %1 {"id":%2,"source_feature":"transcoder","size_bytes":%3})")
                              .arg(path(QStringLiteral("_originals/A.mkv")))
                              .arg(here.id)
                              .arg(here.sizeBytes)});
}

}  // namespace
