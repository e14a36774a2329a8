// The debug report of a sync result: its document, the safe file name, and
// the export that copies the text and writes it under the application-data
// folder, also when one of the two fails.
#include "app/subtitles/verify/sync_debug_report.h"

#include "app/core/file_io.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// A clock that stands still, so the time stamp in a report's file name is known in advance. The
// steady time is a default value and is no use for measuring durations.
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    std::chrono::steady_clock::time_point steadyNow() const override { return {}; }

private:
    QDateTime at_;
};

// A result with the optional parts filled in. The counts of 3 onsets and 2 cues agree with the
// lists below. The global candidate has 38 pairs against 40 for the verdict, so a mix-up of the
// two would show.
AudioSyncResult measured() {
    AudioSyncResult result;
    result.videoPath = u"/media/Show/Episode.mkv"_s;
    result.subtitlePath = u"/media/Show/Episode.en.srt"_s;
    result.suggestedOffset = 2.0;
    result.confidence = 0.9;
    result.matchedPairs = 40;
    result.totalSpeechOnsets = 3;
    result.totalCues = 2;
    result.note = u"Subtitles are 2.0s early"_s;
    result.debugLog = u"[AudioSync] searched"_s;
    // The two segments lie on either side of the correction limit: a drift of -0.5 s needs
    // correcting, 0.49 s does not.
    result.driftSegments = {{0, 120, -0.5, 0.8}, {120, 240, 0.49, 0.7}};
    result.speechOnsets = {1.0, 2.5, 4.0};
    result.cueStarts = {3.0, 4.5};
    result.windowOffsets = {2.0, 2.1};
    result.windowVerdict = u"consistent"_s;
    result.globalOffset = 2.0;
    result.globalConfidence = 0.85;
    result.globalMatchedPairs = 38;
    return result;
}

TEST(SyncDebugReportTest, DocumentHoldsVerdictCountsThresholdsAndSegmentsInOrder) {
    const Json document = toSyncDebugJson(measured());
    // Walks the document to collect its keys in stored order. A JSON type that sorts its keys
    // would fail here, since "schema" must come before "counts".
    std::vector<std::string> keys;
    for (auto it = document.begin(); it != document.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"schema", "version", "videoPath", "subtitlePath", "verdict", "counts",
                                              "thresholds", "driftSegments", "speechOnsets", "cueStarts", "debugLog"}));
    EXPECT_EQ(document["schema"], "vlx-subtitle-sync-debug");
    EXPECT_EQ(document["verdict"]["needsSync"], true);
    EXPECT_EQ(document["verdict"]["globalCandidate"]["matchedPairs"], 38);
    EXPECT_EQ(document["verdict"]["multiSample"]["verdict"], "consistent");
    EXPECT_EQ(document["counts"], Json({{"speechOnsets", 3}, {"cues", 2}}));
    // The number of thresholds is pinned, so adding or dropping one in the report fails here until
    // this count and the one for manual results are updated.
    EXPECT_EQ(document["thresholds"].size(), 13u);
    EXPECT_EQ(document["thresholds"]["minSyncConfidence"], 0.6);
    EXPECT_EQ(document["thresholds"]["offsetMin"], -60.0) << "the grid the search really walks";
    // The upper end is compared with a small tolerance, so a rounding error from adding up grid
    // steps does not fail the test.
    EXPECT_NEAR(document["thresholds"]["offsetMax"].get<double>(), 60.0, 1e-9);
    EXPECT_EQ(document["driftSegments"][0]["needsCorrection"], true);   // -0.5
    EXPECT_EQ(document["driftSegments"][1]["needsCorrection"], false);  // 0.49
    EXPECT_EQ(document["cueStarts"], Json::array({3.0, 4.5}));
}

TEST(SyncDebugReportTest, ManualResultHasEmptyListsAndNulls) {
    // Leaves out what only a measurement supplies. Such values must still be present in the
    // document, as empty lists, nulls or zero counts, so that a reader finds the same keys in
    // every report.
    AudioSyncResult manual;
    manual.videoPath = u"/v.mkv"_s;
    manual.suggestedOffset = 1.5;
    manual.debugLog = u"manual offset"_s;
    const Json document = toSyncDebugJson(manual);
    EXPECT_EQ(document["driftSegments"], Json::array());
    EXPECT_EQ(document["thresholds"].size(), 13u);
    EXPECT_TRUE(document["verdict"]["note"].is_null());
    EXPECT_TRUE(document["verdict"]["globalCandidate"]["offset"].is_null());
    EXPECT_EQ(document["counts"], Json({{"speechOnsets", 0}, {"cues", 0}}));
    EXPECT_EQ(document["debugLog"], "manual offset");
}

TEST(SyncDebugReportTest, FileNameIsTimeStampAndSafeVideoName) {
    // The milliseconds are dropped and the colons of the time become hyphens. From the path only
    // the file name is used: "é", parentheses and brackets each turn into one underscore, while
    // blanks and dots stay. The video's own extension is kept in front of ".json".
    const QDateTime at(QDate(2026, 3, 5), QTime(21, 7, 44, 250));
    EXPECT_EQ(syncDebugReportFileName(u"/films/Amélie (2001) [1080p].mkv"_s, at),
              u"2026-03-05T21-07-44 Am_lie _2001_ _1080p_.mkv.json"_s);
}

TEST(SyncDebugReportTest, ExportCopiesAndWritesAndLaterExportReplacesTheSameSecond) {
    QTemporaryDir dir;
    QStringList copied;
    // Both exports see this same instant and therefore produce the same file name, which is what
    // makes the second one replace the first.
    const FixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(21, 7, 44, 100)));
    const SubtitleSyncDebugReport report(
        dir.path(),
        [&](const QString& text) -> Result<void> {
            copied << text;
            return {};
        },
        u"2.4.0"_s, clock);

    const auto first = report.exportReport(measured(), u"/media/Show/Episode.mkv"_s);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, dir.path() + u"/debug/subtitle-sync/2026-03-05T21-07-44 Episode.mkv.json"_s);
    // Differs from the first result only in the offset, so the -3.0 read back below proves which
    // export the file holds.
    AudioSyncResult later = measured();
    later.suggestedOffset = -3.0;
    const auto second = report.exportReport(later, u"/media/Show/Episode.mkv"_s);
    // Both results must hold the same path, so no numbered second file is made.
    EXPECT_EQ(second, first);

    const Json written = Json::parse(test::readFile(*first).toStdString());
    EXPECT_EQ(written["verdict"]["suggestedOffset"], -3.0);
    EXPECT_EQ(written["app"]["version"], "2.4.0");
    EXPECT_EQ(written["app"]["platform"], "linux");
    // The clipboard received both exports, while the file keeps the last. The second copy must
    // match the file byte for byte.
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[1].toUtf8(), test::readFile(*first));
    EXPECT_TRUE(copied[1].contains(u"\n  \"schema\""_s));  // two-blank indentation
}

TEST(SyncDebugReportTest, ClipboardFailureStillWritesAndWriteFailureStillCopies) {
    QTemporaryDir dir;
    // The clipboard is a function passed in, so a failing one can be simulated without a display.
    const SubtitleSyncDebugReport noClipboard(
        dir.path(), [](const QString&) -> Result<void> { return tl::make_unexpected(u"no display"_s); }, u"1"_s);
    // A clipboard error does not show in the return value, which tells only whether the file was
    // written.
    EXPECT_TRUE(noClipboard.exportReport(measured(), u"/v.mkv"_s).has_value());

    // A file where the "debug" folder should be: the folder cannot be made.
    const QString blocked = dir.filePath(u"blocked"_s);
    test::writeFile(blocked, u"debug"_s, "not a folder");
    bool copiedText = false;
    const SubtitleSyncDebugReport noFolder(
        blocked,
        [&](const QString&) -> Result<void> {
            copiedText = true;
            return {};
        },
        u"1"_s);
    // The reverse case: the write fails and the caller gets an error, yet the text must have been
    // copied, so the user still has the report.
    EXPECT_FALSE(noFolder.exportReport(measured(), u"/v.mkv"_s).has_value());
    EXPECT_TRUE(copiedText);
}

}  // namespace
}  // namespace vlx
