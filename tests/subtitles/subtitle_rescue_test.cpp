// Saving embedded subtitle tracks out of a real video made with FFmpeg into
// sidecars beside another, over a real encrypted library: free names only,
// container tags never leaving the folder, nothing overwritten, nothing of
// ours left behind on failure, and the Track Record's undo taking it back.
#include "app/subtitles/files/subtitle_rescue_service.h"

#include "app/db/tables/library_movies.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/files/review/review_library_links.h"
#include "app/track_record/recovery/file_op_recovery.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/identify/content_analysis_media.h"
#include "tests/support/fixtures.h"

#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// An absolute path, so a wrapper script that is itself named ffmpeg execs the real program and can
// never call itself.
const QString kFfmpeg = u"/usr/bin/ffmpeg"_s;

// Describes a track by hand instead of probing the clip, so a test can claim a codec, language or
// forced flag the container does not have. The index is the container's stream index: in a clip
// with one video stream first, the first subtitle is 1, not 0.
MediaTrack subtitleTrack(int index, const QString& codec, std::optional<QString> language, bool forced = false) {
    MediaTrack track;
    track.index = index;
    track.kind = u"subtitle"_s;
    track.codec = codec;
    track.language = std::move(language);
    track.isForced = forced;
    return track;
}

// A file that cannot be opened reads as empty, the same as one with no bytes. Comparing with
// non-empty text therefore also proves that the file is there.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary folder with the library in "appdata" and the two videos in
// sibling folders. The video being kept and the copy holding the tracks never share a folder, so
// whatever turns up in "Kept" besides Show.mkv was put there by the rescue or by a test's script.
class SubtitleRescueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        QDir().mkpath(keptFolder());
        QDir().mkpath(copyFolder());
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        kept = test::writeFile(keptFolder(), u"Show.mkv"_s, "kept video");
    }
    // Closes the library while its folder still exists; the temporary folder is only removed when
    // the fixture is destroyed, after this.
    void TearDown() override { (void)closeLibraryDatabase(database); }

    QString keptFolder() const { return dir.filePath(u"Kept"_s); }
    QString copyFolder() const { return dir.filePath(u"Copy"_s); }
    // Hidden files are listed too, because the service's working files start with a dot and a
    // leftover would otherwise go unnoticed. Sorting by name lets the tests compare against a
    // fixed list.
    QStringList keptEntries() const {
        return QDir(keptFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A two-second clip with an SRT and an ASS stream, the ASS one tagged
    // with a language that is a path.
    QString makeMkvCopy() const {
        const QString srt = test::writeFile(dir.path(), u"a.srt"_s, "1\n00:00:00,000 --> 00:00:01,000\nBonjour\n\n");
        const QString ass = test::writeFile(
            dir.path(), u"b.ass"_s,
            "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\nFormat: Name, Fontname, Fontsize\nStyle: "
            "Default,Arial,20\n\n"
            "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
            "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,Salut\n");
        const QString clip = copyFolder() + u"/Show.copy.mkv"_s;
        // The inputs are mapped in the order 0, 1, 2, so the clip's streams are video 0, SRT 1 and
        // ASS 2, the indexes the tests pass on. The metadata options count subtitle streams only,
        // so s:s:1 is container stream 2. This is an EXPECT because a fatal assertion cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(test::runFfmpeg({u"-f"_s,
                                     u"lavfi"_s,
                                     u"-i"_s,
                                     u"testsrc=d=2:size=160x90:rate=10"_s,
                                     u"-i"_s,
                                     srt,
                                     u"-i"_s,
                                     ass,
                                     u"-map"_s,
                                     u"0"_s,
                                     u"-map"_s,
                                     u"1"_s,
                                     u"-map"_s,
                                     u"2"_s,
                                     u"-c:v"_s,
                                     u"libx264"_s,
                                     u"-preset"_s,
                                     u"ultrafast"_s,
                                     u"-c:s"_s,
                                     u"copy"_s,
                                     u"-metadata:s:s:0"_s,
                                     u"language=eng"_s,
                                     u"-metadata:s:s:1"_s,
                                     u"language=../../x"_s,
                                     clip}));
        return clip;
    }

    // Rows come in the order they were written, so rows[1] belongs to the second saved track. A
    // failed read is reported and gives an empty list, which then fails the callers' size checks.
    std::vector<TrackRecordEntry> rescueRows() const {
        auto rows = database->run([](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session, "WHERE change_type = 'subtitle_rescue' ORDER BY id");
        });
        EXPECT_TRUE(rows.has_value());
        return rows ? *rows : std::vector<TrackRecordEntry>{};
    }

    // Declared first so that it is destroyed last, after the database handle whose files live in
    // it.
    QTemporaryDir dir;
    std::shared_ptr<LibraryDatabase> database;
    QString kept;
};

TEST_F(SubtitleRescueTest, SavesBothStreamsInOneRunAndKeepsAPathTagInTheFolder) {
    const QString copy = makeMkvCopy();
    // Counts its runs, so a second (one by one) run would show.
    const QString counter = dir.filePath(u"runs"_s);
    // The wrapper adds one line per start and then becomes the real FFmpeg through exec, which
    // passes on all arguments and the exit status unchanged. A second run would leave "run" twice
    // in the counter.
    const QString ffmpeg =
        test::writeScript(dir.path(), u"ffmpeg"_s, u"echo run >> '%1'\nexec %2 \"$@\""_s.arg(counter, kFfmpeg));
    const TrackInventory tracks{subtitleTrack(1, u"subrip"_s, u"eng"_s), subtitleTrack(2, u"ass"_s, u"../../x"_s)};

    const auto results = SubtitleRescueService(*database, ffmpeg).saveEmbeddedSubtitles(copy, kept, tracks);
    ASSERT_TRUE(results.has_value()) << results.error().toStdString();
    ASSERT_EQ(results->size(), 2u);
    EXPECT_EQ((*results)[0].savedPath, keptFolder() + u"/Show.eng.srt"_s)
        << (*results)[0].error.value_or(QString()).toStdString();
    // The tag "../../x" is no usable language, so the name falls back to "und" instead of carrying
    // any part of the tag.
    EXPECT_EQ((*results)[1].savedPath, keptFolder() + u"/Show.und.ass"_s)
        << (*results)[1].error.value_or(QString()).toStdString();
    EXPECT_EQ(contentOf(counter), "run\n");
    EXPECT_TRUE(contentOf(keptFolder() + u"/Show.eng.srt"_s).contains("Bonjour"));
    EXPECT_TRUE(contentOf(keptFolder() + u"/Show.und.ass"_s).contains("Salut"));
    EXPECT_EQ(keptEntries(), (QStringList{u"Show.eng.srt"_s, u"Show.mkv"_s, u"Show.und.ass"_s}));
    EXPECT_FALSE(QFile::exists(dir.filePath(u"x"_s)));

    const auto rows = rescueRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].sourcePath, copy);
    EXPECT_EQ(rows[1].targetPath, keptFolder() + u"/Show.und.ass"_s);
    EXPECT_EQ(rows[1].originalFileName, u"Show.copy.mkv"_s);
    // The row's directory is the folder the new file was saved in, although its source path points
    // at the copy in the other folder.
    EXPECT_EQ(rows[1].sourceDirectory, keptFolder());
    EXPECT_EQ(rows[1].source, u"Duplicates"_s);
    // A row without details parses as an empty string, which throws and fails the test, so missing
    // details cannot pass unnoticed.
    const auto details = nlohmann::json::parse(rows[1].details.value_or(QString()).toStdString());
    EXPECT_EQ(details["streamIndex"], 2);
    EXPECT_EQ(details["codec"], "ass");
    // The details keep the tag exactly as it was given; only the file name is cleaned.
    EXPECT_EQ(details["language"], "../../x");
    EXPECT_EQ(details["forced"], false);
}

// Someone writes the planned name after the plan and before FFmpeg's output
// is placed: that file stays as it was and the track takes the next name.
TEST_F(SubtitleRescueTest, NameTakenBetweenPlanAndRunIsNeverOverwritten) {
    const QString copy = makeMkvCopy();
    const QString planned = keptFolder() + u"/Show.eng.srt"_s;
    // The script runs once the service has already settled on its name, so writing the planned
    // file as its first step lands exactly between the plan and the placing. The real FFmpeg then
    // succeeds, and only the last step meets the taken name.
    const QString ffmpeg =
        test::writeScript(dir.path(), u"ffmpeg"_s, u"printf mine > '%1'\nexec %2 \"$@\""_s.arg(planned, kFfmpeg));
    const auto results = SubtitleRescueService(*database, ffmpeg)
                             .saveEmbeddedSubtitles(copy, kept, {subtitleTrack(1, u"subrip"_s, u"eng"_s)});
    ASSERT_TRUE(results.has_value());
    // The counter goes between the base name and the language, so the language is still the part
    // just before the extension.
    EXPECT_EQ(results->front().savedPath, keptFolder() + u"/Show.2.eng.srt"_s);
    EXPECT_EQ(contentOf(planned), "mine");
    EXPECT_TRUE(contentOf(keptFolder() + u"/Show.2.eng.srt"_s).contains("Bonjour"));
}

TEST_F(SubtitleRescueTest, SameNameTracksGoOneByOneAndDvdPicturesAreRefused) {
    const QString copy = makeMkvCopy();
    // The first two tracks point at the same stream, and " ENG " trimmed and lowered is "eng", so
    // both want Show.eng.srt and the second moves on to the number 2. The third is refused by the
    // codec the inventory states, although stream 2 of this clip is really ASS.
    const TrackInventory tracks{subtitleTrack(1, u"subrip"_s, u"eng"_s), subtitleTrack(1, u"subrip"_s, u" ENG "_s),
                                subtitleTrack(2, u"dvd_subtitle"_s, u"fre"_s)};
    const auto results = SubtitleRescueService(*database, kFfmpeg).saveEmbeddedSubtitles(copy, kept, tracks);
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ((*results)[0].savedPath, keptFolder() + u"/Show.eng.srt"_s);
    EXPECT_EQ((*results)[1].savedPath, keptFolder() + u"/Show.2.eng.srt"_s);
    EXPECT_EQ((*results)[2].error,
              u"DVD picture subtitles cannot be saved as a separate file yet, so this one was not saved"_s);
    // The refused track leaves no row, so only the two saved files can be undone.
    EXPECT_EQ(rescueRows().size(), 2u);
}

// mov_text has no file of its own and is converted to SRT; the saved file
// goes again through the Track Record's undo, and the kept film's row that
// came to name it names none again.
TEST_F(SubtitleRescueTest, Mp4TextTrackIsConvertedAndTheUndoTakesItAway) {
    const QString srt = test::writeFile(dir.path(), u"m.srt"_s, "1\n00:00:00,000 --> 00:00:01,000\nHallo\n\n");
    const QString copy = copyFolder() + u"/Show.mp4"_s;
    // The clip gets no language tag; the "ger" in the saved name comes from the inventory passed
    // in below, as does the forced flag.
    ASSERT_TRUE(test::runFfmpeg({u"-f"_s, u"lavfi"_s, u"-i"_s, u"testsrc=d=2:size=160x90:rate=10"_s, u"-i"_s, srt,
                                 u"-map"_s, u"0"_s, u"-map"_s, u"1"_s, u"-c:v"_s, u"libx264"_s, u"-preset"_s,
                                 u"ultrafast"_s, u"-c:s"_s, u"mov_text"_s, copy}));
    const auto results = SubtitleRescueService(*database, kFfmpeg)
                             .saveEmbeddedSubtitles(copy, kept, {subtitleTrack(1, u"mov_text"_s, u"ger"_s, true)});
    ASSERT_TRUE(results.has_value());
    // A forced track carries an extra "forced" part after the language, which keeps it apart from
    // a full track in the same language.
    const QString saved = keptFolder() + u"/Show.ger.forced.srt"_s;
    ASSERT_EQ(results->front().savedPath, saved) << results->front().error.value_or(QString()).toStdString();
    // A timing line in SRT form shows the text was really converted and not dumped in the MP4's
    // own packing.
    EXPECT_TRUE(contentOf(saved).contains("00:00:00,000 --> 00:00:01,000"));
    // The film's row has to exist before the link is made, and it is saved without a subtitle so
    // that linkSubtitleWhereNone has an empty place to fill.
    LibraryMovie film;
    film.filePath = kept;
    film.fileName = QFileInfo(kept).fileName();
    film.extension = u"mkv"_s;
    ASSERT_TRUE(saveLibraryMovie(*database, film));
    ASSERT_TRUE(linkSubtitleWhereNone(*database, kept, u"de"_s, saved));

    const auto rows = rescueRows();
    ASSERT_EQ(rows.size(), 1u);
    // The undo runs as a future, and result() blocks until it is done. Only the hook for a removed
    // subtitle is set; the one for an undone rejection stays empty because nothing here was
    // rejected.
    const TrackRecordUndoResult undone =
        undoTrackRecordEntries(database, nullptr, {rows.front().id}, false, std::nullopt, nullptr,
                               SubtitleLinkHooks{&relinkAfterUndo, {}})
            .result();
    EXPECT_EQ(undone.undone, 1) << undone.messages.join(u"; "_s).toStdString();
    EXPECT_FALSE(QFile::exists(saved));
    // An undone row stays in the Track Record and is marked with the time, so it can still be read
    // afterwards.
    EXPECT_TRUE(rescueRows().front().revertedAt.has_value());
    auto films = database->run([](DbSession& session) { return selectWhere<LibraryMovies>(session); });
    ASSERT_TRUE(films && films->size() == 1u);
    // No other subtitle lies beside the kept video, so the hook clears both the flag and the path.
    // Clearing just one would leave the row contradicting itself.
    EXPECT_FALSE(films->front().hasSubtitle);
    EXPECT_EQ(films->front().subtitlePath, std::nullopt);
}

// One way for a run to fail: the script that plays FFmpeg and the exact message the track must
// report for it.
struct FakeFfmpeg {
    const char* name;
    QString body;  // "$last" is the output FFmpeg was asked to write
    QString error;
};

TEST_F(SubtitleRescueTest, FailedRunsLeaveNothingOfOursBehind) {
    // The copy need not be a video, because none of the scripts reads its input.
    const QString copy = test::writeFile(copyFolder(), u"Show.copy.mkv"_s, "not a video");
    // The empty loop leaves the last argument in "last", and the expansion strips the "file:" in
    // front, so "file:/a/b.srt" becomes /a/b.srt, a path the shell can write to.
    const QString last = u"for last; do :; done\nout=\"${last#file:}\"\n"_s;
    // The first script writes two error lines, and only the last of them reaches the message. The
    // second exits with 0 without writing anything, so a good exit status alone must not count as
    // a saved track. The third execs sleep, so no shell sits between the service and the process
    // it has to end.
    const std::vector<FakeFfmpeg> fakes{
        {"exit 1 after writing",
         last + u"echo partial > \"$out\"\necho 'first line' >&2\necho 'Invalid data' >&2\nexit 1"_s,
         u"FFmpeg exit 1: Invalid data"_s},
        {"empty output", last + u"exit 0"_s, u"the saved subtitle file came out empty"_s},
        {"sleeps past its limit", last + u"echo partial > \"$out\"\nexec sleep 30"_s,
         u"FFmpeg did not finish in time, so the track was not saved"_s},
    };
    for (const FakeFfmpeg& fake : fakes) {
        const QString ffmpeg = test::writeScript(dir.path(), u"fake-ffmpeg"_s, fake.body);
        // With a limit of 1.5 seconds the 30-second sleep is cut off early, while the other two
        // scripts end long before it. The default stop token never asks for a stop.
        const SubtitleRescueService service(*database, ffmpeg, {std::chrono::milliseconds(1500), {}});
        const auto results = service.saveEmbeddedSubtitles(copy, kept, {subtitleTrack(3, u"subrip"_s, u"eng"_s)});
        // A track that fails is no failure of the whole call: the outer result still has a value,
        // and the reason sits in that track's own entry.
        ASSERT_TRUE(results.has_value()) << fake.name;
        EXPECT_EQ(results->front().savedPath, std::nullopt) << fake.name;
        EXPECT_EQ(results->front().error, fake.error) << fake.name;
        EXPECT_EQ(keptEntries(), QStringList{u"Show.mkv"_s}) << fake.name;
    }
    EXPECT_TRUE(rescueRows().empty());

    // Without any FFmpeg the call still answers for each track, in the same way as a run that
    // failed.
    const auto without = SubtitleRescueService(*database, std::nullopt)
                             .saveEmbeddedSubtitles(copy, kept, {subtitleTrack(3, u"subrip"_s, u"eng"_s)});
    ASSERT_TRUE(without.has_value());
    EXPECT_EQ(without->front().error, u"FFmpeg is not available"_s);
}

// Stopping the rescue ends the running FFmpeg politely (SIGTERM) and saves
// nothing; the track is not tried again.
TEST_F(SubtitleRescueTest, StopEndsFfmpegWithSigtermAndSavesNothing) {
    const QString copy = test::writeFile(copyFolder(), u"Show.copy.mkv"_s, "not a video");
    const QString marker = dir.filePath(u"terminated"_s);
    // A shell runs a trap only once its foreground command has ended, so the sleep goes to the
    // background and the script waits for it; wait is interrupted by the signal at once. The
    // marker is appended to, so each run ended by SIGTERM would add a line of its own.
    const QString ffmpeg = test::writeScript(
        dir.path(), u"slow-ffmpeg"_s, u"trap 'echo term >> \"%1\"; exit 143' TERM\nsleep 30 &\nwait"_s.arg(marker));
    std::stop_source stop;
    // The delay gives the script time to start and set its trap before the stop is asked for.
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        stop.request_stop();
    });
    const SubtitleRescueService service(*database, ffmpeg, {std::nullopt, stop.get_token()});
    const TrackInventory tracks{subtitleTrack(1, u"subrip"_s, u"eng"_s), subtitleTrack(2, u"ass"_s, u"fre"_s)};
    const auto results = service.saveEmbeddedSubtitles(copy, kept, tracks);
    // Joined before any fatal assertion, since returning from the test with a thread still
    // joinable would end the whole program.
    stopper.join();
    ASSERT_TRUE(results.has_value());
    // Both tracks were in the one run that was stopped, so both report the stop. The single "term"
    // below shows that no run for either track followed.
    for (const SubtitleRescueResult& result : *results) {
        EXPECT_EQ(result.error, u"The rescue was stopped before FFmpeg finished"_s);
    }
    EXPECT_EQ(contentOf(marker), "term\n");
    EXPECT_EQ(keptEntries(), QStringList{u"Show.mkv"_s});
}

// FFmpeg writes the track into a file of ours beside the kept video for as
// long as it runs: the start after a kill at that moment sweeps it away.
TEST_F(SubtitleRescueTest, WhatFfmpegWritesIntoIsSweptByTheStartAfterAKill) {
    const QString copy = test::writeFile(copyFolder(), u"Show.copy.mkv"_s, "not a video");
    const QString output = dir.filePath(u"output"_s);
    // Names the file it writes into (the last argument), then writes until stopped.
    const QString ffmpeg =
        test::writeScript(dir.path(), u"slow-ffmpeg"_s,
                          u"for last; do :; done\nprintf %s \"$last\" > '%1.part' && mv '%1.part' '%1'\n"
                          u"trap 'exit 143' TERM\nsleep 30 &\nwait"_s.arg(output));
    std::stop_source stop;
    const SubtitleRescueService service(*database, ffmpeg, {std::nullopt, stop.get_token()});
    // Filled by the rescue thread and read only after the join, so it needs no lock.
    std::optional<Result<std::vector<SubtitleRescueResult>>> results;
    std::thread rescue(
        [&] { results = service.saveEmbeddedSubtitles(copy, kept, {subtitleTrack(1, u"subrip"_s, u"eng"_s)}); });
    // The deadline turns a script that never starts into a failed check instead of a test that
    // hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!QFileInfo::exists(output) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // FFmpeg is handed its output as a "file:" address.
    const QString writing = QString::fromUtf8(contentOf(output)).remove(QRegularExpression(u"^file:"_s));

    // Runs while the rescue is still under way: its journal entry is open and its working file is
    // in use, which is the state a killed process would leave for the next start.
    const FileOpRecoveryReport recovered = recoverUnfinishedFileOps(*database);
    // Looked at before the stop, because a stopped rescue clears up after itself and would hide
    // whether the recovery did the work.
    const bool sweptAway = !QFileInfo::exists(writing);
    // The rescue is stopped and joined before the first ASSERT, so a failed check cannot leave the
    // test with the thread still running.
    stop.request_stop();
    rescue.join();

    ASSERT_TRUE(writing.startsWith(keptFolder() + u"/.vlx-partial-"_s)) << writing.toStdString();
    EXPECT_TRUE(sweptAway);
    EXPECT_TRUE(recovered.unresolved.isEmpty());
    ASSERT_TRUE(results && results->has_value());
    EXPECT_EQ(keptEntries(), QStringList{u"Show.mkv"_s});
}

// A batch that fails is tried again track by track; a file someone else put
// beside the kept video during the failed run is not ours and stays.
TEST_F(SubtitleRescueTest, FailedBatchIsRetriedAloneAndForeignFilesStay) {
    const QString copy = makeMkvCopy();
    // The name looks much like one of the service's own hidden files, so a clean-up that went by
    // the look of a name would delete it.
    const QString foreign = keptFolder() + u"/.vlx-rescue-notours.srt"_s;
    // The pattern matches when both streams, 0:1 and 0:2, are among the arguments, in either
    // order. Such a run drops the foreign file and fails, while a run for a single stream goes
    // through to the real FFmpeg.
    const QString ffmpeg = test::writeScript(
        dir.path(), u"ffmpeg"_s,
        u"case \"$*\" in *\"0:2\"*\"0:1\"*|*\"0:1\"*\"0:2\"*) printf x > '%1'; exit 1;; esac\nexec %2 \"$@\""_s.arg(
            foreign, kFfmpeg));
    // A track with no language at all is saved as "und", just like one whose tag cannot be used.
    const TrackInventory tracks{subtitleTrack(1, u"subrip"_s, u"eng"_s), subtitleTrack(2, u"ass"_s, std::nullopt)};
    const auto results = SubtitleRescueService(*database, ffmpeg).saveEmbeddedSubtitles(copy, kept, tracks);
    ASSERT_TRUE(results.has_value());
    EXPECT_EQ((*results)[0].savedPath, keptFolder() + u"/Show.eng.srt"_s);
    EXPECT_EQ((*results)[1].savedPath, keptFolder() + u"/Show.und.ass"_s);
    EXPECT_EQ(keptEntries(),
              (QStringList{u".vlx-rescue-notours.srt"_s, u"Show.eng.srt"_s, u"Show.mkv"_s, u"Show.und.ass"_s}));
}

}  // namespace
}  // namespace vlx
