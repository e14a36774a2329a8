/*
 * Checks what a probe's result does to library rows: through ffprobe directly, through a scan,
 * through FileEnrichment and through the pass after a scan. The tests write real clips or junk
 * files, scan a root, often blank or mark columns with SQL, run the next stage and read the rows
 * back. The main distinction is between a file the probe judged unreadable, which is flagged, and
 * one it could not judge, which gets no damage verdict. Stamps such as fileDataCheckedAt and
 * integrityCheckedAt decide what a later run looks at again.
 */
#include "app/catalog/integrity/readability_sweep.h"
#include "app/catalog/scan/file_enrichment.h"
#include "app/catalog/scan/track_inventory.h"
#include "app/core/process_runner.h"
#include "app/core/processing_center.h"
#include "app/identify/post_index_jobs.h"
#include "tests/catalog/scan_fixture.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>

#include <chrono>

namespace vlx::test {
namespace {

// Adds a probe that runs the real ffprobe. A scan uses it after makeScanner(ffprobe); the tests
// that skip that call scan with the fixture's fake probe. runner must stand first, because ffprobe
// is constructed from it.
class ScanProbeTest : public ScanTest {
protected:
    ProcessRunner runner;
    FfprobeMediaProbe ffprobe{runner};
};

TEST_F(ScanProbeTest, RealProbeReadsAGeneratedClip) {
    const QString clip = library() + QStringLiteral("/clip.mkv");
    ASSERT_TRUE(makeClip(clip));
    const auto report = ffprobe.scoreFile(clip);
    ASSERT_TRUE(report.has_value()) << report.error().toStdString();
    EXPECT_FALSE(report->videoCodec.isEmpty());
    EXPECT_FALSE(report->audioCodec.isEmpty());
    // The values from here on are those of the generated clip: one audio channel, 240 lines and 25
    // frames a second.
    EXPECT_EQ(report->audioChannels, 1);
    EXPECT_EQ(report->height, 240);
    EXPECT_EQ(report->resolution, QStringLiteral("240p"));
    EXPECT_EQ(report->frameRate, 25.0);
    EXPECT_TRUE(report->bitrateKbps.has_value());
    const auto tracks = readTrackInventory(report->tracksJson);
    ASSERT_TRUE(tracks.has_value());
    // The inventory lists the audio track alone; the video stream is described by the report's own
    // fields.
    ASSERT_EQ(tracks->size(), 1u);
    EXPECT_EQ(tracks->front().kind, QStringLiteral("audio"));
    EXPECT_EQ(tracks->front().channels, 1);

    // 4096 bytes of the letter x are no media file in spite of the name. The second check asks for
    // a file that was not written; both give an error instead of an empty report.
    put(QStringLiteral("broken.mkv"), QByteArray(4096, 'x'));
    EXPECT_FALSE(ffprobe.scoreFile(library() + QStringLiteral("/broken.mkv")).has_value());
    EXPECT_FALSE(ffprobe.scoreFile(library() + QStringLiteral("/clip.ts")).has_value());
}

TEST_F(ScanProbeTest, ScannedVideoGetsItsFactsAndABrokenOneStillGetsARow) {
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/Films/Heat (1995)/Heat.1995.mkv")));
    put(QStringLiteral("Films/Broken (2001)/Broken.2001.mkv"), QByteArray(4096, 'x'));
    makeScanner(ffprobe);
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    LogCapture log;
    // The unreadable file counts as found as well: a failed probe does not keep a file out of the
    // library.
    ASSERT_EQ(scan(root).found, 2);
    const auto rows = movies();
    ASSERT_EQ(rows.size(), 2u);
    // The rows come back with Broken before Heat, so index 0 is the junk file and index 1 the real
    // clip.
    EXPECT_EQ(rows[0].title, QStringLiteral("Broken"));
    EXPECT_FALSE(rows[0].videoCodec.has_value());
    // A failed probe during the scan leaves this stamp unset, although the integrity verdict is
    // stored.
    EXPECT_FALSE(rows[0].fileDataCheckedAt.has_value());
    // The probe ran and could not read it: flagged at indexing, not left for the sweep.
    EXPECT_EQ(rows[0].integrityStatus, QStringLiteral("StructuralError"));
    EXPECT_TRUE(rows[0].integrityDetail.has_value());
    EXPECT_TRUE(
        log.contains(QStringLiteral("scanLibraryRoot: FFprobe/quality scoring failed for ") + rows[0].filePath));
    EXPECT_TRUE(rows[1].videoCodec.has_value());
    EXPECT_EQ(rows[1].resolution, QStringLiteral("240p"));
    EXPECT_EQ(rows[1].audioChannels, 1);
    EXPECT_TRUE(rows[1].fileDataCheckedAt.has_value());
    EXPECT_EQ(rows[1].fileHash->size(), 64);
}

TEST_F(ScanProbeTest, EnrichmentFillsMissingFactsAndRecordsFailures) {
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/TV/Show/Season 1/Show.S01E01.mkv")));
    put(QStringLiteral("TV/Show/Season 1/Show.S01E02.mkv"), QByteArray(4096, 'x'));
    // Lies outside the scanned root and gets no row; the totals below would be off if it did.
    put(QStringLiteral("Elsewhere/Show.S01E03.mkv"));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root).found, 2);  // the fake probe gave both rows their facts
    // Blanks both the facts and the stamp, so that the only-missing mode picks these rows up
    // again.
    exec("UPDATE library_episodes SET video_codec = NULL, file_data_checked_at = NULL");
    // A row without a file behind it, to reach the not-on-disk outcome.
    exec("INSERT INTO library_episodes (file_path, file_name, extension) VALUES (?, 'gone.mkv', '.mkv')",
         {library() + QStringLiteral("/TV/gone.mkv")});
    // Marks the rows as matched by the user; the last check shows that filling in file data leaves
    // such a match alone.
    exec("UPDATE library_episodes SET match_source = 'user', show_name = 'Kept'");

    FileEnrichment enrichment({database, ffprobe, fileSystem, gate, SystemClock::instance(), 2, {}, {}});
    enrichment.enrichFileData(true, QStringList{library() + QStringLiteral("/TV")});
    const FileEnrichmentState done = enrichment.state();
    EXPECT_FALSE(done.running);
    // Three rows, one per outcome: the clip is updated, the junk file fails and gone.mkv is not on
    // disk, so 1 + 1 + 1 = 3.
    EXPECT_EQ(done.total, 3);
    EXPECT_EQ(done.processed, 3);
    EXPECT_EQ(done.updated, 1);
    EXPECT_EQ(done.failed, 1);
    EXPECT_EQ(done.notOnDisk, 1);
    EXPECT_TRUE(done.finishedAt.has_value());
    const auto rows = episodes();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].videoCodec.has_value());
    EXPECT_EQ(rows[0].resolution, QStringLiteral("240p"));
    EXPECT_EQ(rows[1].integrityStatus, QStringLiteral("StructuralError"));
    // Here the failed row is stamped, because ffprobe did judge the file. The row without a file
    // gets no stamp and stays pending.
    EXPECT_TRUE(rows[1].fileDataCheckedAt.has_value());
    EXPECT_FALSE(rows[2].fileDataCheckedAt.has_value());
    for (const LibraryEpisode& row : rows) EXPECT_EQ(row.showName, QStringLiteral("Kept"));

    // Checked rows are not looked at again in the only-missing mode; an empty root list selects nothing.
    enrichment.enrichFileData(true, QStringList{library() + QStringLiteral("/TV")});
    // The one row processed is gone.mkv, which still has no stamp; the two stamped rows are passed
    // over.
    EXPECT_EQ(enrichment.state().processed, 1);
    // Even with the only-missing filter off, an empty list means no roots. Leaving the argument
    // out is what selects without a root limit.
    enrichment.enrichFileData(false, QStringList{});
    EXPECT_EQ(enrichment.state().total, 0);
}

// Indexing judges what its probe read, except in the download folders that
// the integrity checks leave alone below the root; a folder of such a name
// above the root ("tmp") changes nothing.
TEST_F(ScanProbeTest, IndexingGivesNoVerdictInADownloadFolderBelowTheRootOnly) {
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/tmp/Films/Heat (1995)/Heat.1995.mkv")));
    put(QStringLiteral("tmp/Films/Broken (2001)/Broken.2001.mkv"), QByteArray(4096, 'x'));
    // Broken and Alien hold the same junk, so the folder named incomplete is what makes their
    // results differ.
    put(QStringLiteral("tmp/Films/incomplete/Alien (1979)/Alien.1979.mkv"), QByteArray(4096, 'x'));
    makeScanner(ffprobe);
    const LibraryRoot root = addRoot(library() + QStringLiteral("/tmp/Films"), QStringLiteral("Movie"));
    ASSERT_EQ(scan(root).found, 3);

    QMap<QString, QString> statuses;
    for (const LibraryMovie& film : movies()) {
        statuses[film.fileName] = film.integrityStatus;
        // The comparison works in both directions: Alien must have no check date, and the other
        // two must have one.
        EXPECT_EQ(film.integrityCheckedAt.has_value(), !film.fileName.startsWith(u"Alien"))
            << film.filePath.toStdString();
    }
    EXPECT_EQ(statuses, (QMap<QString, QString>{{QStringLiteral("Heat.1995.mkv"), QStringLiteral("OK")},
                                                {QStringLiteral("Broken.2001.mkv"), QStringLiteral("StructuralError")},
                                                {QStringLiteral("Alien.1979.mkv"), QStringLiteral("Unknown")}}));
}

// The pass after a scan reads the file data that the scan's probe could not
// give, for the rows of the scanned root only.
TEST_F(ScanProbeTest, ThePassAfterAScanFillsTheFileDataOfTheScannedRoot) {
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/TV/Show/Season 1/Show.S01E01.mkv")));
    // A second root with the same kind of clip. Its row is blanked below too, so it would be
    // filled if the pass ignored the root.
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/Other/Show/Season 1/Show.S01E02.mkv")));
    const LibraryRoot tv = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    const LibraryRoot other = addRoot(library() + QStringLiteral("/Other"), QStringLiteral("TV"));
    ASSERT_EQ(scan(tv).found, 1);
    ASSERT_EQ(scan(other).found, 1);
    // Puts both rows into the state of a scan whose probe gave nothing; the scans above used the
    // fake probe, which did give facts.
    exec("UPDATE library_episodes SET video_codec = NULL, file_data_checked_at = NULL");

    FileEnrichment enrichment({database, ffprobe, fileSystem, gate, SystemClock::instance(), 1, {}, {}});
    ProcessingCenter center{QString(), &SystemClock::instance()};
    PostIndexJobBodies bodies;
    bodies.fileData = fileDataJobBody(enrichment);
    // With no scheduler and a single body, file_data is the one step with work to do; the pass has
    // to cope with the others missing.
    PostIndexJobs jobs({center, *settings, gate, nullptr}, bodies);
    // This request starts the pass itself, so its future ends with the pass and is enough to wait
    // on.
    jobs.runPostIndexJobs(1, tv.path).waitForFinished();

    const auto entry = center.findProcessingJob(QStringLiteral("file_data"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->state, ProcessingState::Done);
    const auto rows = episodes();
    ASSERT_EQ(rows.size(), 2u);
    for (const LibraryEpisode& row : rows) {
        // The added slash keeps a sibling folder whose name merely begins with the root's from
        // counting as part of the root.
        const bool scanned = row.filePath.startsWith(tv.path + u'/');
        EXPECT_EQ(row.videoCodec.has_value(), scanned) << row.filePath.toStdString();
        EXPECT_EQ(row.fileDataCheckedAt.has_value(), scanned) << row.filePath.toStdString();
    }
}

// A probe that could not judge the file (ffprobe hung until its limit, or
// could not be started) says nothing about it: the row keeps its stamps and
// stays pending for the next pass.
TEST_F(ScanProbeTest, EnrichmentLeavesARowAloneWhenTheProbeCouldNotJudgeIt) {
    ASSERT_TRUE(makeClip(library() + QStringLiteral("/TV/Show/Season 1/Show.S01E01.mkv")));
    const LibraryRoot root = addRoot(library() + QStringLiteral("/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root).found, 1);
    const QString hanging = put(QStringLiteral("tools/ffprobe"), QByteArrayLiteral("#!/bin/sh\nexec sleep 20\n"));
    // A freshly written file is not executable. Without this the first case would fail to start
    // and repeat the second one instead of testing the time limit.
    ASSERT_TRUE(QFile::setPermissions(hanging, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const struct {
        const char* what;
        QString program;
    } cases[] = {{"hangs until its limit", hanging},
                 {"cannot be started", library() + QStringLiteral("/tools/no-such-ffprobe")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one row, so it is reset each time; the OK verdict is there to show
        // whether a failed probe overwrites it.
        exec("UPDATE library_episodes SET video_codec = NULL, file_data_checked_at = NULL, integrity_status = 'OK'");
        FfprobeMediaProbe probe(runner, c.program, std::chrono::seconds(1));
        FileEnrichment enrichment({database, probe, fileSystem, gate, SystemClock::instance(), 1, {}, {}});
        enrichment.enrichFileData(true);
        // The attempt is counted as failed, yet nothing is written to the row. An unreadable file
        // is counted the same way but does get a verdict and a stamp.
        EXPECT_EQ(enrichment.state().failed, 1);
        const auto rows = episodes();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].integrityStatus, QStringLiteral("OK"));
        EXPECT_FALSE(rows[0].fileDataCheckedAt.has_value());
        EXPECT_FALSE(rows[0].videoCodec.has_value());
    }
}

// A rescan reads a known file again when its size or date changed: an
// episode overwritten with random bytes is flagged by its new probe, a
// re-encoded one gets the new file's facts and a clean stamp of its new
// fingerprint, an untouched one is left as it was, and a changed file in a
// download folder below the root gets no verdict. The library lies under a
// folder named "tmp", which must change nothing.
TEST_F(ScanProbeTest, AFileThatChangedOnDiskIsProbedAndJudgedAgain) {
    const QString show = library() + QStringLiteral("/tmp/TV/Harbour Lights/");
    const QString overwritten = show + QStringLiteral("Season 1/Harbour Lights - S01E01.mkv");
    const QString reencoded = show + QStringLiteral("Season 1/Harbour Lights - S01E02.mkv");
    const QString untouched = show + QStringLiteral("Season 1/Harbour Lights - S01E03.mkv");
    const QString downloading = show + QStringLiteral("incomplete/Harbour Lights - S01E04.mkv");
    for (const QString& clip : {overwritten, reencoded, untouched, downloading}) ASSERT_TRUE(makeClip(clip));
    makeScanner(ffprobe);
    const LibraryRoot root = addRoot(library() + QStringLiteral("/tmp/TV"), QStringLiteral("TV"));
    ASSERT_EQ(scan(root).found, 4);
    // Reads the table anew on each call, so it shows the row as it is at that moment. A copy taken
    // before the rescan, such as before, keeps the old values.
    const auto rowAt = [this](const QString& path) {
        for (const LibraryEpisode& row : episodes()) {
            if (row.filePath == path) return row;
        }
        // Reports the failure without leaving, because a fatal assertion cannot be used in a
        // lambda that returns a value.
        ADD_FAILURE() << "no row for " << path.toStdString();
        return LibraryEpisode{};
    };
    const LibraryEpisode before = rowAt(overwritten);
    EXPECT_EQ(before.integrityStatus, QStringLiteral("OK"));
    EXPECT_EQ(rowAt(downloading).integrityStatus, QStringLiteral("Unknown"));
    const LibraryEpisode untouchedBefore = rowAt(untouched);
    // The codec is a marker: it survives where a row was not probed again and is replaced where it
    // was. The match fields must survive in either case, since a change of the file says nothing
    // about which episode it is.
    exec("UPDATE library_episodes SET video_codec = 'mpeg2video', match_source = 'user', series_tvdb_id = 77");

    QByteArray noise(20'000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run. The range is filled in 32-bit units, so
    // 20,000 bytes take 5,000 values and the division leaves no tail unfilled.
    QRandomGenerator(56).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(show, QStringLiteral("Season 1/Harbour Lights - S01E01.mkv"), noise);
    ASSERT_TRUE(makeClip(reencoded, 3.0));
    writeFile(show, QStringLiteral("incomplete/Harbour Lights - S01E04.mkv"), noise);
    // One hour ahead, so the date differs clearly from the stored one even when the whole test
    // runs within a second.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
    for (const QString& path : {overwritten, reencoded, downloading}) {
        QFile file(path);
        // Qt sets a file's time through an open handle, so the file is opened although nothing is
        // written.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(later, QFileDevice::FileModificationTime));
    }
    LogCapture log;
    // Changed files are already known, so they do not count as found; their rows are updated in
    // place.
    EXPECT_EQ(scan(root).found, 0);

    const LibraryEpisode damaged = rowAt(overwritten);
    EXPECT_EQ(damaged.fileSize, 20'000);
    EXPECT_EQ(damaged.fileModifiedAt->toSecsSinceEpoch(), later.toSecsSinceEpoch());
    EXPECT_NE(damaged.fileHash, before.fileHash);
    EXPECT_EQ(damaged.integrityStatus, QStringLiteral("StructuralError"));
    // The verdict carries the fingerprint of the content it was made for, which ties it to the new
    // bytes and not the old ones.
    EXPECT_EQ(damaged.integrityHash, damaged.fileHash);
    EXPECT_EQ(damaged.integrityDetail,
              QStringLiteral("What the file holds does not read as video: it is damaged, or it is not the .mkv file "
                             "its name says."));
    // The new probe gave no facts, so the earlier file data stamp is withdrawn and enrichment can
    // pick the row up.
    EXPECT_FALSE(damaged.fileDataCheckedAt.has_value());
    EXPECT_EQ(damaged.matchSource, QStringLiteral("user"));
    EXPECT_EQ(damaged.seriesTvdbId, 77);
    EXPECT_TRUE(log.contains(QStringLiteral("scan: ") + overwritten + QStringLiteral(" changed on disk")));

    const LibraryEpisode sound = rowAt(reencoded);
    EXPECT_EQ(sound.integrityStatus, QStringLiteral("OK"));
    // Checked first because two empty optionals compare equal, which would let the next line pass
    // without any fingerprint.
    ASSERT_TRUE(sound.fileHash.has_value());
    EXPECT_EQ(sound.integrityHash, sound.fileHash);
    EXPECT_NE(sound.videoCodec, QStringLiteral("mpeg2video"));
    EXPECT_EQ(sound.fileSize, QFileInfo(reencoded).size());

    const LibraryEpisode same = rowAt(untouched);
    EXPECT_EQ(same.videoCodec, QStringLiteral("mpeg2video"));
    // Equal stamps show that the row was left alone, not checked again with the same result.
    EXPECT_EQ(same.integrityCheckedAt, untouchedBefore.integrityCheckedAt);
    EXPECT_EQ(same.fileDataCheckedAt, untouchedBefore.fileDataCheckedAt);

    const LibraryEpisode leftAlone = rowAt(downloading);
    // Size and date tracking still work in a download folder; just the verdict is withheld.
    EXPECT_EQ(leftAlone.fileSize, 20'000);
    EXPECT_EQ(leftAlone.integrityStatus, QStringLiteral("Unknown"));
    EXPECT_FALSE(leftAlone.integrityCheckedAt.has_value());
}

// When the new probe cannot judge a changed file, its old stamp does not
// stand for it: the row goes back to the readability check's backlog.
TEST_F(ScanProbeTest, AChangedFileThatTheProbeCannotJudgeWaitsForTheReadabilityCheck) {
    const QString path = put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"), "first version");
    const LibraryRoot root = addRoot(library() + QStringLiteral("/Films"), QStringLiteral("Movie"));
    ASSERT_EQ(scan(root).found, 1);  // the fake probe's report holds no verdict
    // Plants an old verdict with its fingerprint and date, so that the rescan has something to
    // clear.
    exec("UPDATE library_movies SET integrity_status = 'OK', integrity_hash = 'earlier', integrity_checked_at = 5");
    // The text grows from 13 to 23 bytes, so the size gives the change away even if both writes
    // share a timestamp.
    put(QStringLiteral("Films/Heat (1995)/Heat.1995.mkv"), "a longer second version");

    EXPECT_EQ(scan(root).found, 0);

    const auto rows = movies();
    ASSERT_EQ(rows.size(), 1u);
    // All three integrity fields are reset together; a leftover date or fingerprint would make the
    // row look checked.
    EXPECT_EQ(rows[0].integrityStatus, QStringLiteral("Unknown"));
    EXPECT_FALSE(rows[0].integrityCheckedAt.has_value());
    EXPECT_FALSE(rows[0].integrityHash.has_value());
    // Runs the backlog query itself, so the test proves that the cleared row is really selected
    // and not just that its columns look right.
    const auto backlog = database->run(
        [](DbSession& session) { return selectIntegrityBacklog<LibraryMovies>(session, 10, 0, BacklogFilter{}); });
    ASSERT_TRUE(backlog.has_value());
    ASSERT_EQ(backlog->size(), 1u);
    EXPECT_EQ(backlog->front().filePath, path);
}

}  // namespace
}  // namespace vlx::test

// Needs no fixture and no ffprobe, because the parser takes the report as plain bytes.
TEST(FfprobeReport, AReportNestedTooDeepIsRefusedLikeAnUnreadableOne) {
    // A stream's tags nested far deeper than any real report: refused before
    // parsing, so reading it can never exhaust the stack.
    const QByteArray deep =
        "{\"streams\":[{\"codec_type\":\"video\",\"tags\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}]}";
    // The 100,000 opening brackets are matched by as many closing ones, so the text is balanced
    // and its depth is the reason for the refusal. The caller gets an ordinary error with a
    // readable message.
    const auto report = vlx::parseFfprobeReport(deep);
    ASSERT_FALSE(report.has_value());
    EXPECT_EQ(report.error(), QStringLiteral("The probe printed no readable report."));
}
