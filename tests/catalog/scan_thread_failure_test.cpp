/*
 * Checks that an exception thrown during a scan or an enrichment run ends that run as stopped and
 * reaches the error journal, rather than escaping to the caller. One parameterised test makes the
 * folder listing, the progress callback or the exclusion rules throw while a root is scanned. The
 * other lets a scan succeed and then runs file enrichment with a probe that throws. Both look the
 * message up in the journal through the fixture, which also installs a shared settings store for
 * each test.
 */
#include "app/catalog/scan/file_enrichment.h"
#include "app/core/error_journal.h"
#include "tests/catalog/scan_fixture.h"

#include <stdexcept>

namespace vlx::test {
namespace {

// Records what the scan's threads report to the error journal.
class ScanThreadFailureTest : public ScanTest {
protected:
    // The base set-up goes first, since the store's path is built from its folder.
    void SetUp() override {
        ScanTest::SetUp();
        SettingsStore::installShared(std::make_unique<SettingsStore>(dir.filePath(QStringLiteral("shared.json"))));
    }
    // The shared store belongs to no single test object, so it is replaced by null here rather
    // than left installed for whatever runs next.
    void TearDown() override {
        ScanTest::TearDown();
        SettingsStore::installShared(nullptr);
    }
    // An entry matches only with the source "scan", exactly this message and a place in its where
    // field.
    bool journalHas(const QString& message) {
        for (const ErrorJournalEntry& entry : readErrorJournal()) {
            if (entry.source == QLatin1String("scan") && entry.message == message && !entry.where.isEmpty())
                return true;
        }
        return false;
    }
};

// The name picks the part that throws and also names the test. The message has to be the exact
// text thrown, as the result and the journal are both compared with it.
struct FailureCase {
    const char* name;
    const char* message;
};

class ScanThreadFailureCases : public ScanThreadFailureTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ScanThreadFailureCases, EndTheScanOnAnErrorAndAreJournaled) {
    const std::string name = GetParam().name;
    const QString message = QString::fromUtf8(GetParam().message);
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Show/Season 2/Show.S02E01.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    RootScanOptions options;
    if (name == "listing") fileSystem.makeThrowing(library() + QStringLiteral("/TV/Show"));
    if (name == "progress") {
        options.onProgress = [](int, const QString&) { throw std::runtime_error("the progress display broke"); };
    }
    // Loading the exclusions succeeds and only the check of a path throws, so the error comes up
    // in the middle of the scan's work.
    if (name == "exclusions") {
        LibraryScanHooks hooks;
        hooks.loadScanExclusions = [] {
            return ScanExclusionTest(
                [](const QString&) -> bool { throw std::runtime_error("the exclusion rules broke"); });
        };
        scanner->setHooks(hooks);
    }

    const RootScanResult result = scanner->scanLibraryRoot(root, options);
    EXPECT_EQ(result.status, RootScanStatus::stopped);
    EXPECT_EQ(result.title, QStringLiteral("Stopped on an error"));
    EXPECT_EQ(result.error, message);
    EXPECT_TRUE(journalHas(message));
    EXPECT_FALSE(scanner->isScanRunning());
    EXPECT_FALSE(state.isScanning(root.id));
    // A scan that broke off must not be recorded as a finished one, so last_scan stays NULL.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_roots WHERE last_scan IS NOT NULL"), 0);
}

INSTANTIATE_TEST_SUITE_P(Threads, ScanThreadFailureCases,
                         ::testing::Values(FailureCase{"listing", "the folder listing broke"},
                                           FailureCase{"progress", "the progress display broke"},
                                           FailureCase{"exclusions", "the exclusion rules broke"}),
                         [](const auto& info) { return std::string(info.param.name); });

class ThrowingProbe final : public MediaProbe {
public:
    Result<MediaQualityReport> scoreFile(const QString&, std::stop_token) override {
        throw std::runtime_error("the probe broke");
    }
};

TEST_F(ScanThreadFailureTest, EnrichmentWorkerFailureStopsTheRunAndIsJournaled) {
    put(QStringLiteral("TV/Show/Season 1/Show.S01E01.mkv"));
    put(QStringLiteral("TV/Show/Season 1/Show.S01E02.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root).found, 2);
    // Clears what the scan stored, so that both episodes need their file data read again and the
    // probe gets called.
    exec("UPDATE library_episodes SET video_codec = NULL, file_data_checked_at = NULL");

    ThrowingProbe throwing;
    FileEnrichment enrichment({database, throwing, fileSystem, gate, SystemClock::instance(), 2, {}, {}});
    enrichment.enrichFileData(true);
    // The state is read with no wait in between, so the run has to be over by the time
    // enrichFileData returns.
    const FileEnrichmentState ended = enrichment.state();
    EXPECT_FALSE(ended.running);
    EXPECT_TRUE(ended.stopped);
    EXPECT_TRUE(ended.finishedAt.has_value());
    EXPECT_EQ(ended.updated, 0);
    EXPECT_TRUE(journalHas(QStringLiteral("the probe broke")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE file_data_checked_at IS NOT NULL"), 0);
}

}  // namespace
}  // namespace vlx::test
