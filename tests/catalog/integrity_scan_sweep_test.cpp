// The readability sweep over a real library: what a batch checks and
// stamps, that rows it never stamps cannot fill its batches, and that the
// job walks the whole backlog once instead of looping on the same rows.
#include "app/catalog/integrity/readability_sweep.h"
#include "tests/catalog/integrity_scan_fixture.h"
#include "tests/catalog/scan_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <mutex>

namespace vlx {
namespace {

using test::kLater;
using test::kLongAgo;


// Drives the sweep that takes rows without a current stamp in batches, has each file checked and
// writes the result back. Tests that care about the verdict use the real checker on real files.
// The others put in a checker that only notes file names, so they can compare what was asked for
// with what was stamped. A single sweep handles one batch, the job goes through the backlog, and
// both need the lock that the integrity passes share.
class ReadabilitySweepTest : public test::IntegrityPassFixture {
protected:
    // A checker that records the paths it was asked about and finds them all
    // readable without opening them.
    IntegrityChecker recordingCheck(bool judged = true) {
        // The lambda holds a pointer to the fixture, so a sweep built with it must not outlive the
        // test. The mutex lets several checks run at once without damaging the list.
        return [this, judged](const QString& path, const std::optional<QString>&, std::stop_token) {
            std::lock_guard guard(checkedMutex);
            checked << QFileInfo(path).fileName();
            IntegrityResult result;
            result.path = path;
            result.status = judged ? IntegrityStatus::ok : IntegrityStatus::unknown;
            result.checkedAt = QDateTime::currentDateTime();
            // The status and the hindrance have to agree: a result with a hindrance is one that
            // could not be judged, and it leaves no stamp.
            result.hindrance = judged ? CheckHindrance::none : CheckHindrance::probeTimedOut;
            return result;
        };
    }

    std::mutex checkedMutex;
    QStringList checked;
};

TEST_F(ReadabilitySweepTest, ChecksTheBacklogAndStampsWhatItFound) {
    const QString clip = QDir(media).filePath(QStringLiteral("clip.mkv"));
    ASSERT_TRUE(test::makeClip(clip));
    const qint64 readable = addRow("library_episodes", clip);
    // Stamped long ago, with a file date after that, so the stored OK no longer counts. The
    // content is junk, which lets the new verdict be told from the old one.
    const qint64 changed =
        addRow("library_movies", writeJunk(QStringLiteral("changed.mkv")), QStringLiteral("OK"), kLongAgo, kLater);
    // The stamp is newer than the file, so this row is not in the backlog. The file on disk gets
    // the same old date as the row, so the two agree.
    const qint64 current =
        addRow("library_movies", writeJunkDated(QStringLiteral("current.mkv"), kLongAgo), QStringLiteral("OK"), kLater,
               kLongAgo);
    const qint64 missing = addRow("library_episodes", QDir(media).filePath(QStringLiteral("missing.mkv")),
                                  QStringLiteral("Unknown"), std::nullopt, std::nullopt, true);

    ReadabilitySweep sweep(services());
    const auto counts = sweep.sweepIntegrityBacklog();

    ASSERT_TRUE(counts.has_value()) << counts.error().toStdString();
    // These are the new clip and the changed film. Only the film is unreadable.
    EXPECT_EQ(counts->probed, 2);
    EXPECT_EQ(counts->unreadable, 1);
    EXPECT_EQ(stampOf("library_episodes", readable)->status, QStringLiteral("OK"));
    EXPECT_EQ(stampOf("library_movies", changed)->status, QStringLiteral("StructuralError"));
    EXPECT_EQ(stampOf("library_movies", current)->checkedAt, kLater);
    // The row is still there and still without a stamp. The full scan deletes the row of a file
    // that is gone, the sweep leaves it alone.
    EXPECT_FALSE(stampOf("library_episodes", missing)->checkedAt);
}

// Six rows that can never be stamped come before the two real ones, and a batch holds two. If the
// limit were applied before those rows are filtered out, each sweep would pick the first two again
// and real1 and real2 would never be reached.
TEST_F(ReadabilitySweepTest, ExcludedAndUnreachableRowsNeverFillABatch) {
    const QString offline = QDir(media).filePath(QStringLiteral("offline"));
    exec(QStringLiteral("INSERT INTO library_roots (path, type) VALUES ('%1', 'TV')").arg(offline).toUtf8());
    storage.setProblems({{offline, QStringLiteral("Drive not connected"), QStringLiteral("Connect it.")}});
    // The rows the sweep never stamps come first in id order.
    for (int i = 0; i < 3; ++i) addRow("library_episodes", writeJunk(QStringLiteral("Show/Incomplete/%1.mkv").arg(i)));
    // These files are never written: the folder counts as unreachable, so the sweep must not look
    // for them.
    for (int i = 0; i < 3; ++i) addRow("library_episodes", offline + QStringLiteral("/%1.mkv").arg(i));
    addRow("library_episodes", writeJunk(QStringLiteral("Show/real1.mkv")));
    addRow("library_episodes", writeJunk(QStringLiteral("Show/real2.mkv")));
    UnreachableFilesReport report;
    test::LogCapture log;

    ReadabilitySweep sweep(services(recordingCheck()));
    const auto counts = sweep.sweepIntegrityBacklog(2, &report);

    ASSERT_TRUE(counts.has_value()) << counts.error().toStdString();
    EXPECT_EQ(counts->probed, 2);
    EXPECT_EQ(checked, (QStringList{QStringLiteral("real1.mkv"), QStringLiteral("real2.mkv")}));
    // Only the three files in the offline folder are reported. Those in Incomplete are left out on
    // purpose and are not counted as unreachable.
    EXPECT_EQ(totalSkipped(report), 3);
    EXPECT_TRUE(log.contains(QStringLiteral("sweepIntegrityBacklog: 3 files in ") + offline +
                             QStringLiteral(" were not checked because drive not connected.")));
}

TEST_F(ReadabilitySweepTest, TheJobWalksTheBacklogOnceEvenWhenNothingCanBeJudged) {
    // No such files exist, but the recording checker does not open anything, so all 450 paths
    // still reach it.
    for (int i = 0; i < 450; ++i) addRow("library_movies", QStringLiteral("/nowhere/%1.mkv").arg(i));

    ReadabilitySweep sweep(services(recordingCheck(false)));
    const auto probed = sweep.runReadabilityCheck();

    ASSERT_TRUE(probed.has_value()) << probed.error().toStdString();
    // The job counts files that were judged, not files it asked about.
    EXPECT_EQ(*probed, 0);
    EXPECT_EQ(checked.size(), 450);
    // None of the rows got a stamp, so all of them still look unchecked after their batch. The job
    // has to move past them by itself: 450 calls with 450 different names mean that each was asked
    // about once.
    EXPECT_EQ(QSet<QString>(checked.begin(), checked.end()).size(), 450);
}

TEST_F(ReadabilitySweepTest, AFileDatedInTheFutureLeavesTheBacklogOnceChecked) {
    const QString path = writeJunk(QStringLiteral("future.mkv"));
    // The checker reports the present time, which is five years before this file date. Stored as
    // it is, the stamp would be older than the file and the row would come up in every sweep, so
    // the stamp is moved up to the file date.
    const QDateTime future = QDateTime::currentDateTime().addYears(5);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(future, QFileDevice::FileModificationTime));
    file.close();
    // The row carries the same date as the file, in seconds, so it looks new both by its missing
    // stamp and by its date.
    addRow("library_movies", path, QStringLiteral("Unknown"), std::nullopt, future.toSecsSinceEpoch());

    ReadabilitySweep sweep(services(recordingCheck()));
    ASSERT_EQ(sweep.sweepIntegrityBacklog()->probed, 1);
    const auto again = sweep.sweepIntegrityBacklog();

    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->probed, 0);
    EXPECT_EQ(checked.size(), 1);
}

TEST_F(ReadabilitySweepTest, TheJobWaitsItsTurnBehindARunningScan) {
    const qint64 id = addRow("library_episodes", writeJunk(QStringLiteral("a.mkv")));
    ReadabilitySweep sweep(services(recordingCheck()));
    {
        // The lock goes back at the end of this block, which is what lets the last call below run.
        const auto scanRunning = lock.tryTake();
        ASSERT_TRUE(scanRunning);
        // The two entry points treat a busy lock differently. The job reports success with 0
        // files, since the backlog can wait for its next turn, while the direct sweep returns the
        // busy text as an error.
        const auto skipped = sweep.runReadabilityCheck();
        ASSERT_TRUE(skipped.has_value());
        EXPECT_EQ(*skipped, 0);
        const auto refused = sweep.sweepIntegrityBacklog();
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), integrityPassBusyText());
        EXPECT_TRUE(checked.isEmpty());
    }
    EXPECT_EQ(*sweep.runReadabilityCheck(), 1);
    EXPECT_EQ(stampOf("library_episodes", id)->status, QStringLiteral("OK"));
}

}  // namespace
}  // namespace vlx
