// A library file overwritten after it was indexed, as a new user damaged one:
// real clips indexed by the real scan with the real ffprobe into a real
// encrypted library, one of them then overwritten with random bytes of
// another size. Its stamp still says "OK" and checked since its last change,
// and the integrity scan and "Check now" must find it all the same.
#include "app/catalog/integrity/integrity_check.h"
#include "app/catalog/integrity/integrity_scan.h"
#include "app/catalog/integrity/readability_sweep.h"
#include "app/catalog/integrity/unreadable_files.h"
#include "app/catalog/scan/media_probe.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "tests/catalog/scan_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vlx::test {
namespace {

class ChangedFileTest : public ScanTest {
protected:
    void SetUp() override {
        ScanTest::SetUp();
        const QString films = library() + QStringLiteral("/Films");
        for (const char* relative : {"Heat (1995)/Heat.1995.mkv", "Alien (1979)/Alien.1979.mkv",
                                     "Ran (1985)/Ran.1985.mkv"}) {
            ASSERT_TRUE(makeClip(films + u'/' + QString::fromUtf8(relative)));
        }
        damaged = films + QStringLiteral("/Heat (1995)/Heat.1995.mkv");
        makeScanner(ffprobe);
        ASSERT_EQ(scan(addRoot(films, QStringLiteral("Movie"))).found, 3);
        for (const LibraryMovie& film : movies()) ASSERT_EQ(film.integrityStatus, QStringLiteral("OK"));

        // Random bytes of another size over the indexed film; its row is left as the scan wrote it.
        QFile indexed(damaged);
        ASSERT_TRUE(indexed.open(QIODevice::ReadOnly));
        original = indexed.readAll();
        indexed.close();
        const qint64 indexedSize = QFileInfo(damaged).size();
        QByteArray noise(static_cast<qsizetype>(indexedSize / 3), '\0');
        for (char& byte : noise) byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(noise), noise.size());
        file.close();
        ASSERT_NE(QFileInfo(damaged).size(), indexedSize);
    }

    IntegrityPassServices services() {
        return {{database, *settings, gate, SystemClock::instance(), storage, processing,
                 [this] { ++figureRefreshes; }},
                lock,
                [this](const QString& path, const std::optional<QString>& expected, std::stop_token stop) {
                    return checker.checkNow(runner, path, expected, std::move(stop));
                }};
    }

    std::optional<LibraryMovie> damagedRow() {
        for (const LibraryMovie& film : movies()) {
            if (film.filePath == damaged) return film;
        }
        return std::nullopt;
    }

    ProcessRunner runner;
    FfprobeMediaProbe ffprobe{runner};
    IntegrityService checker;
    ProcessingCenter processing{QString()};
    IntegrityPassLock lock;
    QString damaged;
    QByteArray original;
    int figureRefreshes = 0;
};

TEST_F(ChangedFileTest, TheIntegrityScanChecksTheOverwrittenFileAndCountsTheOthersAsUnchanged) {
    LogCapture log;
    IntegrityScanCounts counts;
    IntegrityScanOptions options;
    options.counts = &counts;

    const auto flagged = IntegrityScan(services()).runIntegrityScan(options);

    ASSERT_TRUE(flagged.has_value()) << flagged.error().toStdString();
    EXPECT_EQ(*flagged, 1);
    EXPECT_EQ(counts.checked, 1);
    EXPECT_EQ(counts.unchanged, 2);
    const std::optional<LibraryMovie> row = damagedRow();
    ASSERT_TRUE(row);
    EXPECT_TRUE(isIntegrityFlagged(row->integrityStatus)) << row->integrityStatus.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("IntegrityScan: checked 1, skipped 2 (unchanged)")));
}

TEST_F(ChangedFileTest, CheckNowChecksTheOverwrittenFileAndTheListShowsIt) {
    ASSERT_TRUE(loadUnreadableListing(*database).rows.empty());

    const auto swept = ReadabilitySweep(services()).sweepIntegrityBacklog(400);

    ASSERT_TRUE(swept.has_value()) << swept.error().toStdString();
    EXPECT_EQ(swept->probed, 1);
    EXPECT_EQ(swept->unreadable, 1);
    const UnreadableListing listing = loadUnreadableListing(*database);
    ASSERT_EQ(listing.rows.size(), 1u);
    EXPECT_EQ(listing.rows.front().path, damaged);
    EXPECT_EQ(listing.rows.front().fileName, QStringLiteral("Heat.1995.mkv"));

    // The other two are as indexed: a second "Check now" looks at the changed file alone.
    const auto again = ReadabilitySweep(services()).sweepIntegrityBacklog(400);
    ASSERT_TRUE(again.has_value()) << again.error().toStdString();
    EXPECT_EQ(again->probed, 1);
    EXPECT_EQ(loadUnreadableListing(*database).rows.size(), 1u);
}

// The user puts the good copy back over the damaged one: it is a changed file
// again, and "Check now" reads it instead of holding it up against the
// fingerprint of the damage it replaced.
TEST_F(ChangedFileTest, CheckNowReadsTheGoodCopyPutBackAndListsItNoMore) {
    const auto flagged = ReadabilitySweep(services()).sweepIntegrityBacklog(400);
    ASSERT_TRUE(flagged.has_value()) << flagged.error().toStdString();
    ASSERT_EQ(flagged->unreadable, 1);
    ASSERT_EQ(loadUnreadableListing(*database).rows.size(), 1u);
    figureRefreshes = 0;

    // The copy keeps the time it had where it was kept, an hour back: not the
    // size and time the file was indexed with.
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(original), original.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    const auto swept = ReadabilitySweep(services()).sweepIntegrityBacklog(400);

    ASSERT_TRUE(swept.has_value()) << swept.error().toStdString();
    EXPECT_EQ(swept->probed, 1);
    EXPECT_EQ(swept->unreadable, 0);
    EXPECT_TRUE(loadUnreadableListing(*database).rows.empty());
    const std::optional<LibraryMovie> row = damagedRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integrityStatus, QStringLiteral("OK"));
    // The Dashboard's integrity figures are worked out again from the new stamp.
    EXPECT_EQ(figureRefreshes, 1);
}

}  // namespace
}  // namespace vlx::test
