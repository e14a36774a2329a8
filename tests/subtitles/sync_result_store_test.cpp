/*
 * Checks the store that keeps one sync verdict per pair of video and subtitle on disk, and the
 * cached sync run built on top of it. The store tests save a verdict, change the video or the
 * entry file directly, and read again to see whether the entry still counts. The last test drives
 * syncWithCache through a fresh run, a kept answer, a damaged entry and forced runs. Steps within
 * a test depend on the entries left by the steps before them, so their order matters. Everything
 * is written below a temporary folder that each test makes for itself.
 */
#include "app/subtitles/sync/sync_result_store.h"

#include "app/subtitles/sync/subtitle_audio_sync.h"
#include "app/subtitles/sync/subtitle_speech_cache.h"
#include "app/subtitles/files/subtitle_cues.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vlx;

namespace {

// Returns the path so that a member initialiser can create the file and take its name in one step,
// as Fixture does for the video. That return value also rules out ASSERT_TRUE, which needs a void
// function, so a failed open is reported and the function goes on.
QString writeStoreFixture(const QString& path, const QByteArray& text) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    return path;
}

// Call this after the last write to the file, because writing moves the modification time again.
// The file has to be open for setFileTime, and ReadWrite opens it without emptying it.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// The debug log and the speech onsets are filled in on purpose: the store is expected to drop
// them, and a test can only see that if they were there.
AudioSyncResult verdict(const QString& video, const QString& subtitle, double offset) {
    AudioSyncResult r;
    r.videoPath = video;
    r.subtitlePath = subtitle;
    r.suggestedOffset = offset;
    r.confidence = 0.8;
    r.matchedPairs = 30;
    r.totalSpeechOnsets = 41;
    r.totalCues = 35;
    r.note = QStringLiteral("Offset +2.00 s (30 of 35 aligned)");
    r.debugLog = QStringLiteral("not kept");
    r.speechOnsets = {1, 2};
    return r;
}

// The folder must stay the first member. Members are initialised in the order of declaration, and
// the store and both paths are made from it. The video exists on disk from the start, while the
// subtitle is just a path until a test writes it.
struct Fixture {
    QTemporaryDir folder;
    SyncResultStore store{syncResultFolderIn(folder.path())};
    QString video = writeStoreFixture(folder.filePath(QStringLiteral("Show.mkv")), "video bytes");
    QString subtitle = folder.filePath(QStringLiteral("Show.en.srt"));
};

}  // namespace

TEST(SyncResultStore, KeysNameThePairInItsOrder) {
    const QString a = SyncResultStore::syncResultCacheKey(QStringLiteral("/v.mkv"), QStringLiteral("/v.en.srt"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("subtitle_audio_sync_cache_v1__")));
    // The prefix has 30 characters and a SHA-1 in hexadecimal has 40, so a key is always 70 long
    // and can serve as a file name whatever the paths contain.
    EXPECT_EQ(a.size(), 30 + 40);
    // SHA-1 of "/v.mkv:/v.en.srt".
    EXPECT_EQ(a.mid(30), QString::fromLatin1(QCryptographicHash::hash("/v.mkv:/v.en.srt", QCryptographicHash::Sha1).toHex()));
    // Swapping the two paths or changing the case of a letter gives another key, since the paths
    // are hashed as they stand.
    EXPECT_NE(a, SyncResultStore::syncResultCacheKey(QStringLiteral("/v.en.srt"), QStringLiteral("/v.mkv")));
    EXPECT_NE(a, SyncResultStore::syncResultCacheKey(QStringLiteral("/v.mkv"), QStringLiteral("/v.EN.srt")));
}

TEST(SyncResultStore, VerdictReadsBackWhileTheVideoIsUnchanged) {
    Fixture f;
    // Ten minutes back, so the shifts of up to two seconds further down still give times in the
    // past.
    const QDateTime written = QDateTime::currentDateTime().addSecs(-600);
    setModified(f.video, written);
    const QString other = f.folder.filePath(QStringLiteral("Show.fr.srt"));
    ASSERT_TRUE(f.store.saveSyncResult(verdict(f.video, f.subtitle, 2.0)).has_value());
    ASSERT_TRUE(f.store.saveSyncResult(verdict(f.video, other, -1.0)).has_value());

    // Mind the argument order: loading takes the subtitle first, while syncResultCacheKey and
    // forgetSyncResult take the video first. Both are strings, so the compiler does not notice a
    // swap.
    const auto kept = f.store.loadCachedSyncResult(f.subtitle, f.video);
    // There are two layers to check: the outer one tells whether reading failed, the inner one
    // whether there is an entry that still counts.
    ASSERT_TRUE(kept.has_value() && kept->has_value());
    const AudioSyncResult& r = **kept;
    EXPECT_EQ(r.videoPath, f.video);
    EXPECT_EQ(r.subtitlePath, f.subtitle);
    EXPECT_DOUBLE_EQ(r.suggestedOffset, 2.0);
    EXPECT_DOUBLE_EQ(r.confidence, 0.8);
    EXPECT_EQ(r.matchedPairs, 30);
    EXPECT_EQ(r.totalSpeechOnsets, 41);
    EXPECT_EQ(r.totalCues, 35);
    EXPECT_EQ(r.note, QStringLiteral("Offset +2.00 s (30 of 35 aligned)"));
    // Only the verdict itself is kept. The log and the onsets are lost on the way through the
    // store, so callers cannot expect them from a kept result.
    EXPECT_TRUE(r.debugLog.isEmpty() && r.speechOnsets.empty() && !r.globalOffset && !r.windowVerdict);
    EXPECT_DOUBLE_EQ((**f.store.loadCachedSyncResult(other, f.video)).suggestedOffset, -1.0);
    EXPECT_FALSE(r.timingCorrection.has_value());
    // A correction is kept with its verdict, to the last digit.
    AudioSyncResult corrected = verdict(f.video, other, 0.0);
    corrected.timingCorrection = TimingCorrection{23.976 / 25.0, {{0.0, 0.25}, {312.5, -30.125}}, 95, 60};
    // The pair already has an entry with an offset of -1.0. Saving it again replaces that entry.
    ASSERT_TRUE(f.store.saveSyncResult(corrected).has_value());
    EXPECT_EQ((**f.store.loadCachedSyncResult(other, f.video)).timingCorrection, corrected.timingCorrection);

    struct Case {
        qint64 laterMs;
        bool valid;
    };
    // The video's time may differ by less than two seconds in either direction: 1900 ms still
    // counts as unchanged, 2000 ms does not.
    for (const Case c : {Case{1900, true}, Case{-1900, true}, Case{2000, false}, Case{-2000, false}}) {
        setModified(f.video, written.addMSecs(c.laterMs));
        const auto read = f.store.loadCachedSyncResult(f.subtitle, f.video);
        // An outdated entry is an absence, not a failure, so the outer result must hold a value
        // even where the inner one is empty.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->has_value(), c.valid) << c.laterMs;
    }
    setModified(f.video, written);
    // The size grows from 11 to 23 bytes and the old time is put back afterwards, so the size
    // alone has to give the change away.
    writeStoreFixture(f.video, "video bytes, now longer");
    setModified(f.video, written);
    EXPECT_FALSE(f.store.loadCachedSyncResult(f.subtitle, f.video)->has_value());
}

TEST(SyncResultStore, EntriesAreSeparateFilesThatCanBeForgottenAndPruned) {
    Fixture f;
    // This video has to exist while its verdict is saved and is removed later, so that pruning
    // finds an entry whose video has gone missing.
    const QString gone = f.folder.filePath(QStringLiteral("Gone.mkv"));
    writeStoreFixture(gone, "x");
    ASSERT_TRUE(f.store.saveSyncResult(verdict(gone, f.subtitle, 3.0)).has_value());
    ASSERT_TRUE(f.store.saveSyncResult(verdict(f.video, f.subtitle, 2.0)).has_value());
    const QString goneEntry = QDir(f.store.folder()).filePath(
        SyncResultStore::syncResultCacheKey(gone, f.subtitle) + QStringLiteral(".json"));
    // Plain stat is used for the inode number and the nanoseconds, which reveal a rewrite even if
    // the content came out the same.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(goneEntry).constData(), &before), 0);

    // Another verdict never rewrites this one.
    ASSERT_TRUE(f.store.saveSyncResult(verdict(f.video, f.subtitle, 2.5)).has_value());
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(goneEntry).constData(), &after), 0);
    // A changed inode would mean the entry was replaced by a new file, and a changed time that it
    // was written in place. Both must stay the same.
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);

    ASSERT_TRUE(QFile::remove(gone));
    // Pruning returns the number of entries it removed. The other entry survives although its
    // subtitle was never written to disk, so a missing subtitle is no reason to drop a verdict.
    EXPECT_EQ(f.store.pruneSyncResultsOfMissingVideos(), 1);
    EXPECT_FALSE(QFileInfo::exists(goneEntry));
    EXPECT_TRUE(f.store.loadCachedSyncResult(f.subtitle, f.video)->has_value());

    ASSERT_TRUE(f.store.forgetSyncResult(f.video, f.subtitle).has_value());
    EXPECT_FALSE(f.store.loadCachedSyncResult(f.subtitle, f.video)->has_value());
    // Forgetting a pair without an entry succeeds, so callers need not check first.
    EXPECT_TRUE(f.store.forgetSyncResult(f.video, f.subtitle).has_value());
}

TEST(SyncResultStore, DamagedOrForeignEntriesReadAsNoneOrFail) {
    Fixture f;
    const QString entry = QDir(f.store.folder()).filePath(
        SyncResultStore::syncResultCacheKey(f.video, f.subtitle) + QStringLiteral(".json"));
    // Nothing has been saved yet, so the store's folder is created here before an entry can be
    // planted in it.
    ASSERT_TRUE(QDir().mkpath(f.store.folder()));
    struct Case {
        QByteArray text;
        bool fails;
        bool found;
    };
    // Text that is not a JSON object counts as no entry, whereas an object with a value of the
    // wrong type is a failure: an offset given as a string, or 2.5 as a number of pairs. In the
    // last row the size of 11 matches the video, so the unreadable time alone rejects the entry.
    const std::vector<Case> cases{
        {"", false, false},
        {"{not json", false, false},
        {"[1,2]", false, false},
        {R"({"suggestedOffset":"2.0"})", true, false},
        {R"({"matchedPairs":2.5})", true, false},
        // A video that was missing when the verdict was written is trusted.
        {R"({"suggestedOffset":1.5,"videoFileSize":null,"videoMtime":null})", false, true},
        {R"({"videoFileSize":11,"videoMtime":"not a time"})", false, false},
    };
    for (const Case& c : cases) {
        writeStoreFixture(entry, c.text);
        const auto read = f.store.loadCachedSyncResult(f.subtitle, f.video);
        EXPECT_EQ(!read.has_value(), c.fails) << c.text.toStdString();
        // The inner value may only be looked at when reading succeeded, as a failed result has
        // none.
        if (read) {
            EXPECT_EQ(read->has_value(), c.found) << c.text.toStdString();
        }
    }
}

TEST(SyncResultStore, SyncWithCacheAnswersFromTheKeptVerdictUnlessForced) {
    Fixture f;
    // Onsets already kept beside the video stand in for a decode, so the run
    // measures nothing; the subtitle is 2.0 s early against them.
    std::vector<double> onsets;
    QByteArray srt;
    // The gaps between cues are uneven: the starts run 5.0, 11.0, 17.0, 20.9 and so on. With equal
    // gaps, a shift by one whole gap would fit almost as well as the right one. Each onset lies
    // 2.0 s after its cue, which is the offset the run has to find.
    for (int i = 0; i < 30; ++i) {
        const double cue = 5.0 + i * 5.3 + (i % 3) * 0.7;
        onsets.push_back(cue + 2.0);
        // The line number fills both places marked %1, and each cue lasts 1500 ms.
        srt += QStringLiteral("%1\n%2 --> %3\nLine %1\n\n")
                   .arg(i + 1)
                   .arg(formatSrtTime(std::llround(cue * 1000)), formatSrtTime(std::llround(cue * 1000) + 1500))
                   .toUtf8();
    }
    SubtitleSpeechCache::save(f.video, onsets);
    writeStoreFixture(f.subtitle, srt);
    // FFmpeg must be found here even though nothing is decoded, because a run without it ends with
    // the kSyncNoFfmpeg note, as the end of this test shows.
    const FfmpegLocator tools(std::nullopt, QStringLiteral("/usr/bin"));

    const auto fresh = syncWithCache(f.store, false, f.subtitle, f.video, tools);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_DOUBLE_EQ(fresh->suggestedOffset, 2.0);
    // The log tells the two kinds of answer apart: a measured result has one, a result read from
    // the store does not.
    EXPECT_FALSE(fresh->debugLog.isEmpty());
    const auto kept = syncWithCache(f.store, false, f.subtitle, f.video, tools);
    ASSERT_TRUE(kept.has_value());
    EXPECT_DOUBLE_EQ(kept->suggestedOffset, 2.0);
    EXPECT_TRUE(kept->debugLog.isEmpty());
    // A damaged verdict is measured again and replaced.
    writeStoreFixture(QDir(f.store.folder()).filePath(SyncResultStore::syncResultCacheKey(f.video, f.subtitle) +
                                                      QStringLiteral(".json")),
                      R"({"suggestedOffset":"2.0"})");
    // Loading this entry is a failure for the store, but the run must not pass that on. It
    // measures again, as the log shows, and overwrites the entry.
    const auto remeasured = syncWithCache(f.store, false, f.subtitle, f.video, tools);
    ASSERT_TRUE(remeasured.has_value()) << remeasured.error().toStdString();
    EXPECT_FALSE(remeasured->debugLog.isEmpty());
    const auto replaced = f.store.loadCachedSyncResult(f.subtitle, f.video);
    ASSERT_TRUE(replaced.has_value() && replaced->has_value());
    EXPECT_DOUBLE_EQ((**replaced).suggestedOffset, 2.0);

    // A forced run measures again and replaces the verdict.
    std::vector<double> later = onsets;
    // The onsets move from 2.0 s to 3.0 s after the cues. The kept verdict still says 2.0, so an
    // answer of 3.0 proves that the forced run did not use it.
    for (double& t : later) t += 1.0;
    SubtitleSpeechCache::save(f.video, later);
    const auto forced = syncWithCache(f.store, true, f.subtitle, f.video, tools);
    ASSERT_TRUE(forced.has_value());
    EXPECT_DOUBLE_EQ(forced->suggestedOffset, 3.0);
    EXPECT_DOUBLE_EQ((**f.store.loadCachedSyncResult(f.subtitle, f.video)).suggestedOffset, 3.0);

    // A missing subtitle or FFmpeg says nothing about the pair: the verdict stays.
    QFile::remove(f.subtitle);
    EXPECT_EQ(syncWithCache(f.store, true, f.subtitle, f.video, tools)->note, QString::fromLatin1(kSyncNoSubtitle));
    // The subtitle is still missing at this point, so the note also shows that the missing FFmpeg
    // is reported ahead of the missing subtitle.
    EXPECT_EQ(syncWithCache(f.store, true, f.subtitle, f.video, FfmpegLocator(std::nullopt, QString()))->note,
              QString::fromLatin1(kSyncNoFfmpeg));
    EXPECT_DOUBLE_EQ((**f.store.loadCachedSyncResult(f.subtitle, f.video)).suggestedOffset, 3.0);
    // A file without cues is a verdict of its own and is kept.
    writeStoreFixture(f.subtitle, "no timings here");
    // This replaces the offset of 3.0 from the forced run, so a later unforced run has the note to
    // answer with.
    EXPECT_EQ(syncWithCache(f.store, true, f.subtitle, f.video, tools)->note, QString::fromLatin1(kSyncNoCues));
    EXPECT_EQ((**f.store.loadCachedSyncResult(f.subtitle, f.video)).note, QString::fromLatin1(kSyncNoCues));
}
