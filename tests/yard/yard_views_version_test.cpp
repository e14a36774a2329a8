/*
 * Checks how two copies of a video are compared: first the scoring, verdict texts and table rows
 * on hand-built facts, then the same path fed by encoded clips and library rows. Facts for each
 * side come from a probe of the file or from a lookup in the library. The resulting pair is scored
 * side by side and turned into rows and a verdict. The order of the arguments matters throughout,
 * since the first file is "this" one and the second the existing one.
 */
#include "app/catalog/scan/media_probe.h"
#include "app/catalog/scan/quality_rules.h"
#include "app/db/library_database.h"
#include "app/db/tables/library_episodes.h"
#include "app/db/tables/library_movies.h"
#include "app/yard/views/version_comparison.h"
#include "tests/catalog/test_database.h"
#include "tests/yard/yard_views_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vlx::test {
namespace {

// Derives the resolution label from the height, so the two agree as they would after a probe.
// Bitrate, audio and size keep their defaults, and a test that needs them sets them on the
// returned copy.
ComparedFile probed(const QString& codec, int height, QualityVerdict verdict = QualityVerdict::good,
                    HdrFormat hdr = HdrFormat::none) {
    ComparedFile file;
    file.quality.videoCodec = codec;
    file.quality.height = height;
    file.quality.resolution = resolutionLabelForHeight(height);
    file.quality.verdict = verdict;
    file.quality.hdr = hdr;
    return file;
}

// Pins the scale through whole scores rather than through its parts, so a change to one weight
// shows up in each row that uses it.
TEST(YardVersionScore, WeighsCodecHeightHdrAndVerdict) {
    struct Case {
        ComparedFile file;
        double score;
    };
    // The numbers fit codec points plus a hundredth of the height: hevc at 1080 gives 20 + 10.8 =
    // 30.8, h264 gives 10 + 10.8 = 20.8, av1 at 2160 gives 30 + 21.6 = 51.6, and mpeg4 earns only
    // its 4.8 for height. In the two 720 rows HDR and verdict act together: h264 would have 17.2
    // and ends at 7.2, while for hevc they cancel out and leave 27.2.
    const Case cases[] = {
        {probed(QStringLiteral("hevc"), 1080), 30.8},
        {probed(QStringLiteral("h264"), 1080), 20.8},
        {probed(QStringLiteral("av1"), 2160), 51.6},
        {probed(QStringLiteral("mpeg4"), 480), 4.8},
        {probed(QStringLiteral("h264"), 720, QualityVerdict::overCompressed, HdrFormat::hdr10), 7.2},
        {probed(QStringLiteral("hevc"), 720, QualityVerdict::largerThanNeeded, HdrFormat::dolbyVision), 27.2},
        {ComparedFile{}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.quality.videoCodec.toStdString() + " " + std::to_string(c.file.quality.height));
        // A tolerance is needed because sums of fractions such as 10.8 need not equal the decimal
        // literal bit for bit.
        EXPECT_NEAR(versionScore(c.file), c.score, 1e-9);
    }
}

// Swapping the arguments must swap the verdict, and equal scores must favour neither side. The
// scores here are 30.8 and 20.8, so the gap is ten points.
TEST(YardVersionScore, VerdictSaysWhichFileIsBetter) {
    const double hevc = versionScore(probed(QStringLiteral("hevc"), 1080));
    const double h264 = versionScore(probed(QStringLiteral("h264"), 1080));
    EXPECT_EQ(versionVerdictText(versionVerdict(hevc, h264)), QStringLiteral("This file is better quality"));
    EXPECT_EQ(versionVerdictText(versionVerdict(h264, hevc)), QStringLiteral("Existing file is better quality"));
    EXPECT_EQ(versionVerdictText(versionVerdict(h264, h264)), QStringLiteral("Files are similar quality"));
}

TEST(YardVersionRows, ShowEachFactAndAQuestionMarkForWhatIsUnknown) {
    ComparedFile mine = probed(QStringLiteral("hevc"), 1080);
    mine.quality.bitrateKbps = 4200;
    mine.quality.audioCodec = QStringLiteral("eac3");
    mine.quality.audioChannels = 6;
    // 1536 is 1.5 times 1024, which shows that sizes are formatted in binary steps.
    mine.sizeBytes = 1536;
    // Only the channel count is known here, so the audio cell shows "2ch" with no codec, not a
    // question mark. The score has no unknown state either: with no facts it reads "0.0".
    ComparedFile theirs;
    theirs.quality.audioChannels = 2;
    const auto rows = versionComparisonRows(mine, theirs);
    const std::vector<VersionComparisonRow> expected = {
        {QStringLiteral("Resolution"), QStringLiteral("1080p"), QStringLiteral("?")},
        {QStringLiteral("Codec"), QStringLiteral("HEVC"), QStringLiteral("?")},
        {QStringLiteral("Bitrate"), QStringLiteral("4200 kbps"), QStringLiteral("?")},
        {QStringLiteral("Audio"), QStringLiteral("EAC3 6ch"), QStringLiteral("2ch")},
        {QStringLiteral("Size"), QStringLiteral("1.5 KB"), QStringLiteral("?")},
        {QStringLiteral("Score"), QStringLiteral("30.8"), QStringLiteral("0.0")},
    };
    // Must stop the test on a mismatch, because the loop indexes both vectors with the same
    // counter.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].label);
        EXPECT_EQ(rows[i].thisValue, expected[i].thisValue) << expected[i].label.toStdString();
        EXPECT_EQ(rows[i].existingValue, expected[i].existingValue) << expected[i].label.toStdString();
    }
}

TEST(YardVersionFacts, StoredHdrTextsReadAsTheirKind) {
    // Letter case, underscores and the "+" or "plus" spelling must not matter. Both "sdr" and an
    // absent value mean no HDR.
    const std::pair<std::optional<QString>, HdrFormat> cases[] = {
        {QStringLiteral("HDR10"), HdrFormat::hdr10},
        {QStringLiteral("hdr10plus"), HdrFormat::hdr10Plus},
        {QStringLiteral("hdr10+"), HdrFormat::hdr10Plus},
        {QStringLiteral("dolbyVision"), HdrFormat::dolbyVision},
        {QStringLiteral("dolby_vision"), HdrFormat::dolbyVision},
        {QStringLiteral("HLG"), HdrFormat::hlg},
        {QStringLiteral("sdr"), HdrFormat::none},
        {std::nullopt, HdrFormat::none},
    };
    for (const auto& [stored, kind] : cases) {
        EXPECT_EQ(hdrFormatFromText(stored), kind) << stored.value_or(QStringLiteral("(none)")).toStdString();
    }
}

// Two real clips and a real encrypted library.
class YardVersionCompareTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse. The database opens inside the
    // directory, so the directory has to come first and go last, and the runner has to exist
    // before the probe that is built on it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database = openTestDatabase(dir.path() + QStringLiteral("/data"));
    ProcessRunner runner;
    FfprobeMediaProbe ffprobe{runner};

    QString path(const QString& name) const { return dir.path() + QStringLiteral("/media/") + name; }

    // Joins the real probe and the real library lookup, so these tests run the whole comparison.
    // The last test of this fixture calls compareVersionFiles directly in order to replace the
    // lookup.
    Result<VersionComparison> compare(const QString& mine, const QString& existing) {
        return compareVersionFiles(mine, existing, versionProbeOf(ffprobe), libraryFactsOf(*database));
    }

    // Passing no codec stores an episode whose other facts are still filled in, which the lookup
    // treats as not yet probed. The assertion inside returns from this helper only; the calling
    // test carries on after a failure.
    void addEpisode(const QString& filePath, std::optional<QString> codec, std::optional<QString> hdr = {}) {
        LibraryEpisode episode;
        episode.filePath = filePath;
        episode.fileName = QFileInfo(filePath).fileName();
        episode.extension = QStringLiteral(".mkv");
        episode.videoCodec = std::move(codec);
        episode.audioCodec = QStringLiteral("aac");
        episode.audioChannels = 2;
        episode.resolution = QStringLiteral("1080p");
        episode.bitrateKbps = 8000;
        episode.fileSize = 3'000'000'000;
        episode.hdrFormat = std::move(hdr);
        ASSERT_TRUE(saveLibraryEpisode(*database, episode).has_value());
    }
};

TEST_F(YardVersionCompareTest, HevcClipBeatsAnH264ClipOfTheSameSize) {
    ASSERT_TRUE(makeEncodedClip(path(QStringLiteral("new/Show S01E01.mkv")), QStringLiteral("libx265"), 320, 240));
    ASSERT_TRUE(makeEncodedClip(path(QStringLiteral("Show/Show S01E01.mkv")), QStringLiteral("libx264"), 320, 240));
    const auto result =
        compare(path(QStringLiteral("new/Show S01E01.mkv")), path(QStringLiteral("Show/Show S01E01.mkv")));
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    // Both tiny clips carry more bits than their pictures need, but files this
    // small are never called larger than needed: no points off.
    EXPECT_EQ(result->thisFile.quality.verdict, QualityVerdict::good);
    // 20 for hevc plus 2.4 for a height of 240. The h264 clip gets 10 + 2.4, so the codec alone
    // makes the difference.
    EXPECT_NEAR(versionScore(result->thisFile), 22.4, 1e-9);
    EXPECT_NEAR(versionScore(result->existing), 12.4, 1e-9);
    const auto rows = versionComparisonRows(result->thisFile, result->existing);
    // Rows are picked by position: 1 is the codec and 3 the audio, in the order pinned by the row
    // test above.
    EXPECT_EQ(rows[1].thisValue, QStringLiteral("HEVC"));
    EXPECT_EQ(rows[1].existingValue, QStringLiteral("H264"));
    EXPECT_EQ(rows[3].thisValue, QStringLiteral("AAC 1ch"));
    EXPECT_EQ(result->existing.sizeBytes, QFileInfo(path(QStringLiteral("Show/Show S01E01.mkv"))).size());
    EXPECT_EQ(versionVerdict(versionScore(result->thisFile), versionScore(result->existing)),
              VersionVerdict::thisBetter);
}

TEST_F(YardVersionCompareTest, AnOfflineExistingFileIsTakenFromTheLibraryWithoutItsHeight) {
    ASSERT_TRUE(makeEncodedClip(path(QStringLiteral("new/Show S01E02.mkv")), QStringLiteral("libx264"), 320, 240));
    // Nothing exists at this path, so the comparison has to fall back on the episode stored under
    // exactly the same path.
    const QString offline = QStringLiteral("/mnt/offline-drive/Show/Show S01E02.mkv");
    addEpisode(offline, QStringLiteral("hevc"), QStringLiteral("hdr10"));
    const auto result = compare(path(QStringLiteral("new/Show S01E02.mkv")), offline);
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    EXPECT_EQ(result->existing.quality.resolution, QStringLiteral("1080p"));
    EXPECT_EQ(result->existing.quality.height, 0);
    // 20 for hevc plus 5 for HDR10. The stored "1080p" label earns nothing, because the score
    // reads the numeric height, which stays 0; with a height of 1080 the result would be 35.8.
    EXPECT_NEAR(versionScore(result->existing), 25.0, 1e-9);
    EXPECT_EQ(result->existing.sizeBytes, 3'000'000'000);
}

TEST_F(YardVersionCompareTest, AFileThatCannotBeProbedIsComparedAsAnEmptyReport) {
    const QString broken = path(QStringLiteral("new/broken.mkv"));
    // QFile creates the file but not its parent folders.
    QDir().mkpath(QFileInfo(broken).path());
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closing writes out buffered bytes, so the probe sees the full 4096.
    file.close();
    ASSERT_TRUE(makeEncodedClip(path(QStringLiteral("Show/ok.mkv")), QStringLiteral("libx264"), 320, 240));
    const auto result = compare(broken, path(QStringLiteral("Show/ok.mkv")));
    ASSERT_TRUE(result.has_value()) << result.error().toStdString();
    // A failed probe is no error for the comparison. Even the size reads "?" although the file has
    // 4096 bytes on disk, so the whole side counts as unknown.
    for (const VersionComparisonRow& row : versionComparisonRows(result->thisFile, result->existing)) {
        EXPECT_EQ(row.thisValue, row.label == QStringLiteral("Score") ? QStringLiteral("0.0") : QStringLiteral("?"))
            << row.label.toStdString();
    }
    EXPECT_EQ(versionVerdict(versionScore(result->thisFile), versionScore(result->existing)),
              VersionVerdict::existingBetter);
}

TEST_F(YardVersionCompareTest, LibraryFactsPreferAProbedEpisodeThenTheFilm) {
    const QString both = QStringLiteral("/media/both.mkv");
    // The same path gets an episode without a codec and a film with one. The episode is skipped
    // because it was not probed, so the film's av1 has to come back.
    addEpisode(both, std::nullopt);
    LibraryMovie movie;
    movie.filePath = both;
    movie.fileName = QStringLiteral("both.mkv");
    movie.extension = QStringLiteral(".mkv");
    movie.title = QStringLiteral("Both");
    movie.videoCodec = QStringLiteral("av1");
    ASSERT_TRUE(saveLibraryMovie(*database, movie).has_value());
    addEpisode(QStringLiteral("/media/Episode.mkv"), QStringLiteral("h264"));

    // The outer result tells whether the read worked, the inner optional whether the library knows
    // the path. Both layers are checked before the facts are used.
    auto read = [&](const QString& p) {
        return database->run([p](DbSession& session) { return libraryQualityFacts(session, p); });
    };
    const auto fromFilm = read(both);
    ASSERT_TRUE(fromFilm.has_value());
    ASSERT_TRUE(fromFilm->has_value());
    EXPECT_EQ((*fromFilm)->quality.videoCodec, QStringLiteral("av1"));
    const auto fromEpisode = read(QStringLiteral("/media/Episode.mkv"));
    ASSERT_TRUE(fromEpisode.has_value() && fromEpisode->has_value());
    EXPECT_EQ((*fromEpisode)->quality.videoCodec, QStringLiteral("h264"));
    // Paths are compared exactly: another letter case is another file.
    const auto otherCase = read(QStringLiteral("/media/episode.mkv"));
    // An unknown path is a successful read with an empty answer, not an error.
    ASSERT_TRUE(otherCase.has_value());
    EXPECT_FALSE(otherCase->has_value());
}

TEST_F(YardVersionCompareTest, AFailedLibraryReadIsAnError) {
    // Neither file exists, so the library has to be asked about them. Its error must end the
    // comparison and keep its text, unlike a failed probe, which only leaves a side empty.
    const auto result = compareVersionFiles(path(QStringLiteral("none-a.mkv")), path(QStringLiteral("none-b.mkv")),
                                            versionProbeOf(ffprobe),
                                            [](const QString&) -> Result<std::optional<ComparedFile>> {
                                                return tl::make_unexpected(QStringLiteral("the library is closed"));
                                            });
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), QStringLiteral("the library is closed"));
}

}  // namespace
}  // namespace vlx::test
