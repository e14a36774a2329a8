// The episode verifier over real files: an embedded stream read by the real
// FFmpeg, sidecars found beside the video in their order, a slow FFmpeg
// killed at its limit with nothing left running, and library rows read from a
// real encrypted database.
#include "app/subtitles/verify/episode_verifier.h"

#include "app/db/tables/library_episodes.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Builds one list entry with the three keys the tests' episode lists use: number, name and
// overview.
Json episode(int number, const char* name, const char* overview) {
    return Json{{"episode_number", number}, {"name", name}, {"overview", overview}};
}

// The two episodes share no word, so each matching word in a subtitle counts for exactly one of
// them. Episode 1 owns lighthouse, keeper, storm and lantern; episode 2 owns harbour, smuggler,
// cargo and customs.
std::vector<Json> season() {
    return {episode(1, "Lighthouse", "keeper storm lantern"), episode(2, "Harbour", "smuggler cargo customs")};
}

// Holds three of episode 2's four words, smuggler, cargo and customs, and none of episode 1's.
// Beside a file claimed as episode 1 it must give a mismatch.
const QByteArray kSmugglerSrt =
    "1\n00:00:01,000 --> 00:00:02,000\nThe smuggler hid the cargo.\n\n"
    "2\n00:00:03,000 --> 00:00:04,000\nCustoms will never know.\n\n";

// The same two lines as ASS events, so that a verdict does not depend on which sidecar format was
// read.
const QByteArray kSmugglerAss =
    "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,The smuggler hid the cargo.\n"
    "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,Customs will never know.\n";

// The smuggler's lines in the form the file's extension says.
QByteArray smugglerFor(const QString& name) {
    return name.endsWith(u".srt"_s, Qt::CaseInsensitive) ? kSmugglerSrt : kSmugglerAss;
}

// Tools that find no FFmpeg at all: only sidecars can be read.
VerifierTools noFfmpeg() {
    // Neither a configured nor a system folder is given, so the locator has nowhere to look.
    return {FfmpegLocator(std::nullopt, QString()), std::chrono::seconds(60)};
}

// Uses the FFmpeg of the machine, which the tests with embedded streams need to be installed.
VerifierTools systemFfmpeg() {
    return {FfmpegLocator(std::nullopt, FfmpegLocator::defaultSystemFolder()), std::chrono::seconds(60)};
}

// Whether the process is gone: no entry, or only a zombie nobody reaped yet.
bool processGone(qint64 pid) {
    // The stat line reads "pid (name) state ...". The name may itself contain parentheses, so the
    // search is for the last one, and the state is two characters after it: in "123 (sleep) Z 1"
    // the parenthesis is at 10 and the Z at 12. A line without a parenthesis counts as still
    // running.
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

class EpisodeVerifierTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The file holds just the word "video". It exists under the right name but has no stream, so
    // any text must come from a sidecar. Callers that need a real stream make a clip instead.
    QString video(const QString& name = u"Show.S01E01.mkv"_s) { return test::writeFile(dir.path(), name, "video"); }
    QTemporaryDir dir;
};

// A matching sidecar lies beside the video, yet the log must equal the claim line exactly. Any
// further step, such as the sidecar being read, would add a line and fail the comparison.
TEST_F(EpisodeVerifierTest, EmptyEpisodeListReadsNoSubtitle) {
    const QString path = video();
    test::writeFile(dir.path(), u"Show.S01E01.srt"_s, kSmugglerSrt);
    const auto result = verifyEpisodeFile(1, 1, {}, path, noFfmpeg());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->method, EpisodeVerificationMethod::noData);
    EXPECT_EQ(result->reason, kNoEpisodeListReason);
    EXPECT_FALSE(result->detectedEpisode.has_value());
    EXPECT_EQ(result->debugLog, u"[Verifier] "_s + path + u" → claimed S01E01"_s);
}

// FFmpeg is present here but finds no subtitle in the dummy file. The outcome is still a
// successful result with noData and confidence 0, not an error.
TEST_F(EpisodeVerifierTest, NoEmbeddedTrackAndNoSidecarIsNoData) {
    const auto result = verifyEpisodeFile(1, 1, season(), video(), systemFfmpeg());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->method, EpisodeVerificationMethod::noData);
    EXPECT_EQ(result->reason, kNoSubtitleTextReason);
    EXPECT_DOUBLE_EQ(result->confidence, 0.0);
}

TEST_F(EpisodeVerifierTest, SidecarsAreTriedInTheirOrderAndExactCase) {
    struct Case {
        QStringList present;
        QString used;  // empty: none is used
    };
    // Each case shows one rule. A lone later candidate is found; .en.srt beats .ass although its
    // name is longer; .ssa beats .en.ssa. In the last case "Movie.srt" differs in case and
    // "movie.mkv.srt" keeps the video's extension, so neither is a candidate.
    const std::vector<Case> cases{
        {{u"movie.en.ass"_s}, u"movie.en.ass"_s},
        {{u"movie.ass"_s, u"movie.en.srt"_s}, u"movie.en.srt"_s},
        {{u"movie.ssa"_s, u"movie.en.ssa"_s}, u"movie.ssa"_s},
        {{u"Movie.srt"_s, u"movie.mkv.srt"_s}, {}},
    };
    for (const Case& c : cases) {
        // Every case gets its own folder, since a sidecar left from an earlier case could win over
        // the one under test.
        QTemporaryDir folder;
        const QString path = test::writeFile(folder.path(), u"movie.mkv"_s, "video");
        for (const QString& name : c.present) test::writeFile(folder.path(), name, smugglerFor(name));
        const auto result = verifyEpisodeFile(1, 1, season(), path, noFfmpeg());
        ASSERT_TRUE(result.has_value());
        // An empty name means that no sidecar may be used, so the verdict has to be noData and the
        // checks on the chosen file are skipped.
        if (c.used.isEmpty()) {
            EXPECT_EQ(result->method, EpisodeVerificationMethod::noData) << c.present.join(u',').toStdString();
            continue;
        }
        EXPECT_TRUE(result->debugLog.contains(u"[Verifier] Using sidecar subtitle: "_s + folder.filePath(c.used)))
            << result->debugLog.toStdString();
        EXPECT_TRUE(result->mismatch) << c.used.toStdString();
        EXPECT_EQ(result->detectedEpisode, 2);
    }
}

// The second list entry is made of words from the ASS headers: script, default, style, format and
// fontname. If the header sections were counted as dialogue, episode 2 would win and the result
// would be a mismatch.
TEST_F(EpisodeVerifierTest, AssSidecarCountsOnlyItsEventsText) {
    const QString path = video();
    test::writeFile(
        dir.path(), u"Show.S01E01.ass"_s,
        "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname\nStyle: Default,Arial\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\i1}The keeper{\\i0} waits\n");
    const std::vector<Json> list{episode(1, "Lighthouse", "keeper storm lantern"),
                                 episode(2, "Script", "default style format fontname")};
    const auto result = verifyEpisodeFile(1, 1, list, path, noFfmpeg());
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->mismatch) << result->debugLog.toStdString();
    // One of episode 1's four words, "keeper", is spoken: 1 / 4 = 0.25. The 17 characters counted
    // below also show that the italic tags are gone.
    EXPECT_DOUBLE_EQ(result->confidence, 0.25);
    EXPECT_EQ(result->debugLog.count(u"Local subtitle text: 17 chars"_s), 1);  // "the keeper waits "
}

// With no extension to replace, the suffixes are appended to the whole name. The bare path
// "/shows/Pilot" must not be in the list, or the video would be read as its own subtitle. The
// comparison also fixes the complete order: srt, ass, ssa, each plain before ".en".
TEST_F(EpisodeVerifierTest, NameWithoutExtensionNeverReadsTheVideoItself) {
    const QStringList candidates = verifierSidecarCandidates(u"/shows/Pilot"_s);
    EXPECT_EQ(candidates, (QStringList{u"/shows/Pilot.srt"_s, u"/shows/Pilot.en.srt"_s, u"/shows/Pilot.ass"_s,
                                       u"/shows/Pilot.en.ass"_s, u"/shows/Pilot.ssa"_s, u"/shows/Pilot.en.ssa"_s}));
}

// The two sources disagree on purpose: the embedded lines match episode 2, the sidecar matches the
// claimed episode 1. Had the sidecar been used, there would be no mismatch.
TEST_F(EpisodeVerifierTest, EmbeddedStreamComesBeforeSidecars) {
    const QString clip = dir.filePath(u"Show.S01E01.mkv"_s);
    ASSERT_TRUE(test::makeClipWithSubtitles(clip, {u"The smuggler hid the cargo"_s, u"Customs will never know"_s}));
    test::writeFile(dir.path(), u"Show.S01E01.srt"_s, "1\n00:00:01,000 --> 00:00:02,000\nkeeper storm lantern\n\n");
    const auto result = verifyEpisodeFile(1, 1, season(), clip, systemFfmpeg());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->debugLog.contains(u"[Verifier] Using embedded subtitle stream."_s));
    EXPECT_FALSE(result->debugLog.contains(u"Using sidecar"_s));
    EXPECT_TRUE(result->mismatch);
    EXPECT_EQ(result->detectedEpisode, 2);
    EXPECT_EQ(result->detectedTitle, u"Harbour"_s);
    EXPECT_DOUBLE_EQ(result->confidence, 0.75);  // all but the title's "harbour"
}

TEST_F(EpisodeVerifierTest, SlowFfmpegIsKilledAtItsLimitAndSidecarIsUsed) {
    const QString pids = dir.filePath(u"pids"_s);
    QDir().mkpath(dir.filePath(u"bin/ffmpeg"_s));
    // The script writes the pid of its background sleep first, then its own, and waits. Sixty
    // seconds is far longer than the 500 ms limit and the 5 s poll below, so neither process can
    // have ended by itself when the test looks.
    test::writeScript(dir.filePath(u"bin/ffmpeg"_s), u"ffmpeg"_s,
                      u"#!/bin/sh\nsleep 60 &\necho $! > '%1'\necho $$ >> '%1'\nwait\n"_s.arg(pids));
    const QString path = video();
    test::writeFile(dir.path(), u"Show.S01E01.srt"_s, kSmugglerSrt);
    const VerifierTools slow{FfmpegLocator(dir.filePath(u"bin"_s), QString()), std::chrono::milliseconds(500)};

    const auto result = verifyEpisodeFile(1, 1, season(), path, slow);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->debugLog.contains(u"[Verifier] Embedded subtitle extraction error: "_s))
        << result->debugLog.toStdString();
    EXPECT_TRUE(result->debugLog.contains(u"Using sidecar subtitle"_s));
    EXPECT_EQ(result->detectedEpisode, 2);

    const QStringList started = QString::fromUtf8(test::readFile(pids)).split(u'\n', Qt::SkipEmptyParts);
    // Both pids must have been written before the kill; otherwise the indexing below would go past
    // the list.
    ASSERT_EQ(started.size(), 2);
    // A killed process may stay visible for a moment, so the check repeats every 20 ms for up to 5
    // s instead of looking once.
    QDeadlineTimer limit(5000);
    bool allGone = false;
    while (!allGone && !limit.hasExpired()) {
        allGone = processGone(started[0].toLongLong()) && processGone(started[1].toLongLong());
        if (!allGone) QThread::msleep(20);
    }
    EXPECT_TRUE(allGone) << "a child of the verifier outlived its limit";
}

// Adds an open library database in the same temporary folder, for tests that start from a row id
// instead of a path.
class LibraryEpisodeVerifierTest : public EpisodeVerifierTest {
protected:
    void SetUp() override {
        EpisodeVerifierTest::SetUp();
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
    }
    // Runs before the members are destroyed, so the database is closed while its folder still
    // exists.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    // Saves a row for the dummy video and returns the id that the save put into it. Missing values
    // stay null in the row. The save is checked with EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    qint64 saveRow(std::optional<QString> show, std::optional<qint64> seasonNumber,
                   std::optional<qint64> episodeNumber) {
        LibraryEpisode row;
        row.filePath = video();
        row.fileName = u"Show.S01E01.mkv"_s;
        row.extension = u".mkv"_s;
        row.showName = std::move(show);
        row.season = seasonNumber;
        row.episode = episodeNumber;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
        return row.id;
    }
    std::shared_ptr<LibraryDatabase> database;
};

// The file name says season 1 but the row says season 2, and the row decides: the source is asked
// once, for "Show/2", and the claim carries season 2.
TEST_F(LibraryEpisodeVerifierTest, ReadsTheRowAndAsksForItsShowAndSeason) {
    test::writeFile(dir.path(), u"Show.S01E01.srt"_s, kSmugglerSrt);
    const qint64 id = saveRow(u"Show"_s, 2, std::nullopt);
    QStringList asked;
    const EpisodeListSource source = [&](const QString& show, std::optional<int> seasonNumber) {
        // A missing season would be recorded as -1, which keeps it apart from any real season
        // number.
        asked << show + u"/"_s + QString::number(seasonNumber.value_or(-1));
        return std::optional<std::vector<Json>>(season());
    };
    const auto result = verifyLibraryEpisode(*database, id, source, noFfmpeg());
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(asked, QStringList{u"Show/2"_s});
    EXPECT_EQ((*result)->claimedSeason, 2);
    EXPECT_EQ((*result)->claimedEpisode, 1);  // missing episode counts as 1
    EXPECT_TRUE((*result)->mismatch);
}

// Without a show name there is nothing to ask for, so the source is not called and the result is
// the same as for an empty list. The claimed episode 4 is still taken from the row.
TEST_F(LibraryEpisodeVerifierTest, RowWithoutShowGetsNoListAndMissingRowGetsNothing) {
    const qint64 id = saveRow(std::nullopt, std::nullopt, 4);
    bool asked = false;
    const EpisodeListSource source = [&](const QString&, std::optional<int>) {
        asked = true;
        return std::optional<std::vector<Json>>(season());
    };
    const auto result = verifyLibraryEpisode(*database, id, source, noFfmpeg());
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_FALSE(asked);
    EXPECT_EQ((*result)->reason, kNoEpisodeListReason);
    EXPECT_EQ((*result)->claimedEpisode, 4);

    // An id without a row is no failure: the outer result succeeds and the inner optional is
    // empty, so callers have to check both.
    const auto gone = verifyLibraryEpisode(*database, id + 100, source, noFfmpeg());
    ASSERT_TRUE(gone.has_value());
    EXPECT_FALSE(gone->has_value());
}

}  // namespace
}  // namespace vlx
