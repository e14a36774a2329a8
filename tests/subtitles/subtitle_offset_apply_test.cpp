// Offsets written into real subtitle files beside a real film, with a real
// encrypted library: what is refused touches nothing; an applied offset keeps
// the exact old bytes as a backup, records an undoable Track Record entry and
// an audit entry, forgets the kept verdict, keeps the file's encoding, and the
// Track Record's undo gives the old bytes back.
#include "app/subtitles/sync/apply/subtitle_offset_apply.h"
#include "app/catalog/roots/library_removal.h"
#include "app/catalog/roots/scan_exclusions.h"
#include "app/core/clock.h"
#include "app/core/settings_store.h"
#include "app/db/audit_log.h"
#include "app/db/file_op_journal.h"
#include "app/db/tables/table_helpers.h"
#include "app/db/tables/track_record_audit_log.h"
#include "app/subtitles/files/subtitle_cues.h"
#include "app/subtitles/files/subtitle_file_text.h"
#include "app/track_record/undo_dispatcher.h"
#include "tests/catalog/test_database.h"
#include "tests/platform/file_ops_fake_calls.h"
#include "tests/support/fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The tests lean on these times: the cues start at 1 s and 10 s, so a window from 5 to 15 holds
// just the second, a window from 60 holds none, and a correction piece can begin exactly at 10.
const QByteArray kOffsetSrt =
    "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello there\r\n\r\n2\r\n00:00:10,000 --> 00:00:11,000\r\nGoodbye\r\n";

// Gives each test its own folder tree, library database and audit log. Tests write a subtitle
// beside the film, call apply, then look at the disk, the two logs and the list of forgotten
// verdicts.
class SubtitleOffsetApplyTest : public ::testing::Test {
public:
    // A failed assertion here keeps the test body from running. The database lies in a folder
    // apart from the film, so its files never appear in the listing that tests compare.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(u"appdata"_s));
        database = test::openTestDatabase(dir.filePath(u"appdata"_s));
        audit = std::make_unique<AuditLog>(*database, clock);
        folder = dir.filePath(u"Films/Film (2020)"_s);
        video = test::writeFile(folder, u"Film (2020).mkv"_s, "video");
    }
    void TearDown() override {
        // The audit log was built on the database, so it has to go before the database is closed.
        audit.reset();
        (void)closeLibraryDatabase(database);
    }

    // The confidence and the two counts are fixed because tests look for them in the recorded
    // details. The source is left at its default, which is recorded as "automatic", and the
    // window, batch id and correction are left for a test to set.
    SubtitleOffsetRequest request(const QString& subtitle, double offset) const {
        SubtitleOffsetRequest r;
        r.videoPath = video;
        r.subtitlePath = subtitle;
        r.offsetSeconds = offset;
        r.confidence = 0.9;
        r.matchedPairs = 12;
        r.totalCues = 20;
        return r;
    }
    // The callback stands in for forgetting a kept verdict: it notes the subtitle and film and
    // reports success. A test can then tell from the list whether it was called, how often and for
    // which pair.
    Result<SubtitleOffsetOutcome> apply(const SubtitleOffsetRequest& r) {
        return applySubtitleOffset(
            *database, *audit,
            [this](const QString& subtitle, const QString& videoPath) {
                forgotten << subtitle + u" | "_s + videoPath;
                return Result<void>{};
            },
            r);
    }
    // Reads the table anew on each call, so a test sees changes made by an undo only if it calls
    // this again. Rows come in id order, which makes the last one the newest. A failed query fails
    // the test and gives an empty list.
    std::vector<TrackRecordEntry> entries() {
        auto rows = database->run([](DbSession& session) {
            return selectWhere<TrackRecordEntries>(session, "WHERE change_type = 'subtitle_offset' ORDER BY id");
        });
        EXPECT_TRUE(rows);
        return rows.value_or(std::vector<TrackRecordEntry>{});
    }
    std::vector<AuditLogEntry> audits() {
        AuditLogFilter filter;
        filter.operation = u"subtitle_offset_applied"_s;
        auto found = audit->queryAuditLog(10, filter).result();
        EXPECT_TRUE(found);
        return found.value_or(std::vector<AuditLogEntry>{});
    }
    // Hidden names are included so that a leftover temporary file starting with a dot would be
    // noticed. Sorting by name lets the result be compared with a fixed list.
    QStringList folderNames() const {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Goes through the Track Record's general undo and not through subtitle code, so it proves
    // that the recorded entry is enough to restore the file. The wait keeps events running for up
    // to ten seconds while the work is done. The settings and exclusions are locals, so the result
    // must be taken before this returns.
    TrackRecordUndoResult undo(qint64 id) {
        SettingsStore settings(dir.filePath(u"settings.json"_s));
        ScanExclusions exclusions(settings, clock);
        auto removal = std::make_shared<LibraryRemoval>(database, exclusions, clock);
        QFuture<TrackRecordUndoResult> run = undoTrackRecordEntries(database, removal, {id});
        EXPECT_TRUE(QTest::qWaitFor([&] { return run.isFinished(); }, 10000));
        return run.result();
    }

    // Declared first and so destroyed last: the directory is removed after the members that may
    // still use files in it.
    QTemporaryDir dir;
    SystemClock clock;
    std::shared_ptr<LibraryDatabase> database;
    std::unique_ptr<AuditLog> audit;
    QString folder;
    QString video;
    QStringList forgotten;
};

TEST_F(SubtitleOffsetApplyTest, WhatCannotOrNeedNotBeShiftedLeavesEverythingAsItWas) {
    struct Case {
        const char* name;
        QString file;
        double offset;
        std::optional<double> windowStart;
        SubtitleOffsetOutcome expected;
    };
    // The threshold applies to the size of the offset whatever its sign. Another test applies
    // exactly -0.5 s, so the limit lies above 0.4 and includes 0.5. The last case has a good
    // offset and format but a window starting at 60 s, after both cues.
    const Case cases[] = {
        {"0.4 s", u"Film (2020).en.srt"_s, 0.4, {}, SubtitleOffsetOutcome::belowThreshold},
        {"-0.3 s", u"Film (2020).en.srt"_s, -0.3, {}, SubtitleOffsetOutcome::belowThreshold},
        {"zero", u"Film (2020).en.srt"_s, 0, {}, SubtitleOffsetOutcome::belowThreshold},
        {"a .sub file", u"Film (2020).en.sub"_s, 2.0, {}, SubtitleOffsetOutcome::unsupportedFormat},
        {"no extension", u"Film (2020) srt"_s, 2.0, {}, SubtitleOffsetOutcome::unsupportedFormat},
        {"a window after every cue", u"Film (2020).en.srt"_s, 2.0, 60.0, SubtitleOffsetOutcome::nothingToShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString subtitle = test::writeFile(folder, c.file, kOffsetSrt);
        SubtitleOffsetRequest r = request(subtitle, c.offset);
        r.windowStart = c.windowStart;
        const auto outcome = apply(r);
        // Having nothing to do is a successful result with a reason, not an error. The error text
        // is read only if the assertion fails, so a good result is never asked for its error.
        ASSERT_TRUE(outcome) << outcome.error().toStdString();
        EXPECT_EQ(*outcome, c.expected);
        EXPECT_EQ(test::readFile(subtitle), kOffsetSrt);
        EXPECT_FALSE(QFileInfo::exists(subtitle + u".bak"_s));
        // Several cases use the same file name, so each one must start from a fresh file.
        QFile::remove(subtitle);
    }
    // Checked once after the loop, so an entry left by any of the cases would show here.
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(audits().empty());
    EXPECT_TRUE(forgotten.isEmpty());
}

TEST_F(SubtitleOffsetApplyTest, AnAppliedOffsetIsBackedUpRecordedAuditedAndUndone) {
    // Upper-case extension, exactly half a second, a batch id.
    const QString subtitle = test::writeFile(folder, u"Film (2020).en.SRT"_s, kOffsetSrt);
    // Group may read and others may not, which differs from the usual mode of a new file. A
    // rewrite that forgot to carry the mode over would be likely to show.
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(subtitle, mode));
    SubtitleOffsetRequest r = request(subtitle, -0.5);
    r.batchId = u"run-7"_s;
    const auto outcome = apply(r);
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    ASSERT_EQ(*outcome, SubtitleOffsetOutcome::applied);
    const QByteArray shifted = test::readFile(subtitle);
    EXPECT_EQ(
        shifted,
        "1\r\n00:00:00,500 --> 00:00:01,500\r\nHello there\r\n\r\n2\r\n00:00:09,500 --> 00:00:10,500\r\nGoodbye\r\n");
    // The rewritten file keeps its mode: readable by the group, not by others.
    const QFile::Permissions groupAndOthers =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    // Only the group and other bits are compared; the owner bits are masked out.
    EXPECT_EQ(QFileInfo(subtitle).permissions() & groupAndOthers, QFile::Permissions(QFile::ReadGroup));
    const QString backup = subtitle + u".bak"_s;
    EXPECT_EQ(test::readFile(backup), kOffsetSrt);
    // Nothing half-made is left beside the film.
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).en.SRT"_s, u"Film (2020).en.SRT.bak"_s, u"Film (2020).mkv"_s}));

    const std::vector<TrackRecordEntry> recorded = entries();
    ASSERT_EQ(recorded.size(), 1u);
    const TrackRecordEntry& entry = recorded[0];
    // The entry runs from the backup to the subtitle: the source is where the old bytes now lie
    // and the target is the file that was rewritten. An undo can follow it backwards without
    // knowing about subtitles.
    EXPECT_EQ(entry.sourcePath, backup);
    EXPECT_EQ(entry.targetPath, subtitle);
    EXPECT_EQ(entry.originalFileName, u"Film (2020).en.SRT.bak"_s);
    EXPECT_EQ(entry.newFileName, u"Film (2020).en.SRT"_s);
    EXPECT_EQ(entry.sourceDirectory, folder);
    EXPECT_EQ(entry.source, u"Subtitle Manager"_s);
    EXPECT_EQ(entry.batchId, u"run-7"_s);
    EXPECT_FALSE(entry.revertedAt.has_value());
    // The ordered parser keeps keys as they were written, whereas the plain json type sorts them
    // and would hide a change of order.
    const auto details = nlohmann::ordered_json::parse(entry.details.value_or(QString()).toStdString());
    std::vector<std::string> keys;
    for (const auto& item : details.items()) keys.push_back(item.key());
    // The whole key list is fixed, so a key that is added, dropped or moved fails the test.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"offsetSeconds", "confidence", "matchedPairs", "totalCues", "backupPath",
                                        "backupSha256", "backupSize", "source", "schemaVersion", "resultSha256"}));
    EXPECT_EQ(details["offsetSeconds"], -0.5);
    EXPECT_EQ(details["matchedPairs"], 12);
    // The hash and size describe the backup, that is the bytes before the shift, and let the
    // backup be told from a file changed later.
    EXPECT_EQ(details["backupSha256"],
              QCryptographicHash::hash(kOffsetSrt, QCryptographicHash::Sha256).toHex().toStdString());
    EXPECT_EQ(details["backupSize"], kOffsetSrt.size());
    EXPECT_EQ(details["source"], "automatic");

    const std::vector<AuditLogEntry> audited = audits();
    ASSERT_EQ(audited.size(), 1u);
    EXPECT_EQ(audited[0].targetPath, subtitle);
    const auto auditDetails = nlohmann::json::parse(audited[0].details.value_or(QString()).toStdString());
    // The audit entry names the film, which the key list above shows is absent from the Track
    // Record details.
    EXPECT_EQ(auditDetails["video"], video.toStdString());
    EXPECT_EQ(auditDetails["backupPath"], backup.toStdString());
    EXPECT_EQ(auditDetails["source"], "automatic");
    // Exactly one call is expected, with the subtitle first and the film second.
    EXPECT_EQ(forgotten, QStringList{subtitle + u" | "_s + video});

    const TrackRecordUndoResult undone = undo(entry.id);
    EXPECT_EQ(undone.undone, 1) << undone.messages.join(u"; "_s).toStdString();
    EXPECT_EQ(test::readFile(subtitle), kOffsetSrt);
    // The entry is stamped as reverted and not deleted. It has to be fetched again, because the
    // row held above is a copy taken before the undo.
    EXPECT_TRUE(entries()[0].revertedAt.has_value());
    // The undo leaves nothing new beside the film: the subtitle holds its
    // backup's bytes again, and the backup stays for the subtitle clean-up.
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).en.SRT"_s, u"Film (2020).en.SRT.bak"_s, u"Film (2020).mkv"_s}));
}

TEST_F(SubtitleOffsetApplyTest, AWindowShiftIsRecordedAsASegmentAndKeepsUtf16) {
    // The sample already ends with a line break, so the leading CR LF here makes the empty line
    // that separates the third cue from the second.
    const QString text = QString::fromUtf8(kOffsetSrt) + u"\r\n3\r\n00:00:20,000 --> 00:00:21,000\r\nÅ bientôt\r\n"_s;
    const QByteArray utf16 = writeSubtitleText(text, SubtitleEncoding::utf16le);
    const QString subtitle = test::writeFile(folder, u"Film (2020).fr.srt"_s, utf16);
    SubtitleOffsetRequest r = request(subtitle, 1.5);
    r.source = SubtitleOffsetSource::manual;
    // The window is in seconds and is compared with the old start times. The cue at 10 s falls
    // between 5 and 15 and moves to 11.5, its end from 11 to 12.5, while the cues at 1 s and 20 s
    // stay.
    r.windowStart = 5.0;
    r.windowEnd = 15.0;
    const auto outcome = apply(r);
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    ASSERT_EQ(*outcome, SubtitleOffsetOutcome::applied);

    const QByteArray written = test::readFile(subtitle);
    // The mark is checked in the raw bytes first, as the decoded text no longer holds it.
    ASSERT_TRUE(written.startsWith("\xFF\xFE"));
    const DecodedSubtitleText decoded = decodeSubtitleBytes(written);
    EXPECT_EQ(decoded.encoding, SubtitleEncoding::utf16le);
    // Only the cue that starts inside the window moved.
    EXPECT_TRUE(decoded.text.contains(u"00:00:01,000 --> 00:00:02,000"_s));
    EXPECT_TRUE(decoded.text.contains(u"00:00:11,500 --> 00:00:12,500"_s));
    EXPECT_TRUE(decoded.text.contains(u"00:00:20,000 --> 00:00:21,000\r\nÅ bientôt"_s));
    // The backup is a copy of the bytes, not of decoded text, so it is still UTF-16.
    EXPECT_EQ(test::readFile(subtitle + u".bak"_s), utf16);

    const auto details = nlohmann::json::parse(entries()[0].details.value_or(QString()).toStdString());
    // The two logs describe the source differently: the Track Record says that a part of the file
    // was shifted, the audit entry says that the request was manual.
    EXPECT_EQ(details["source"], "segment");
    const auto auditDetails = nlohmann::json::parse(audits()[0].details.value_or(QString()).toStdString());
    EXPECT_EQ(auditDetails["source"], "manual");
}

TEST_F(SubtitleOffsetApplyTest, ATimingCorrectionRetimesEachCueAndIsUndoneLikeAnOffset) {
    struct Case {
        const char* name;
        TimingCorrection correction;
        QByteArray expected;
    };
    // With the speed factor each time is multiplied first and then moved: 25 / 23.976 is about
    // 1.04271, so 10 s becomes 10.427 + 1 = 11.427 and 11 s becomes 12.470. In the second case the
    // later piece begins at 10.0 and the second cue starts exactly there, so a piece includes its
    // own start.
    const Case cases[] = {
        // Timed for 25 fps against a 23.976 fps video: stretched, then 1 s later.
        {"speed factor", {25.0 / 23.976, {{0.0, 1.0}}, 40, 2},
         "1\r\n00:00:02,043 --> 00:00:03,085\r\nHello there\r\n\r\n2\r\n00:00:11,427 --> 00:00:12,470\r\nGoodbye\r\n"},
        // A cut between the cues: the first stays, the second moves 4 s
        // earlier, end with start.
        {"two parts", {1.0, {{0.0, 0.0}, {10.0, -4.0}}, 40, 2},
         "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello there\r\n\r\n2\r\n00:00:06,000 --> 00:00:07,000\r\nGoodbye\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first three letters of the case name, "spe" or "two", go into the file name. The
        // backup stays after an undo, so with a shared name the second case would not get the
        // plain .bak name checked below.
        const QString subtitle = test::writeFile(folder, u"Film (2020).%1.srt"_s.arg(QString::fromLatin1(c.name).left(3)),
                                                 kOffsetSrt);
        // No single offset: the correction alone says what to write.
        SubtitleOffsetRequest r = request(subtitle, 0.0);
        // An offset of zero alone would be answered with belowThreshold, so the threshold must not
        // be applied when a correction is given.
        r.correction = c.correction;
        const auto outcome = apply(r);
        ASSERT_TRUE(outcome) << outcome.error().toStdString();
        ASSERT_EQ(*outcome, SubtitleOffsetOutcome::applied);
        EXPECT_EQ(test::readFile(subtitle), c.expected);
        EXPECT_EQ(test::readFile(subtitle + u".bak"_s), kOffsetSrt);

        // The first case's entry is still in the table after its undo, so the newest one has to be
        // taken from the end.
        const TrackRecordEntry entry = entries().back();
        const auto details = nlohmann::json::parse(entry.details.value_or(QString()).toStdString());
        // The factor has many decimals and must come back from the JSON as the same double, not
        // rounded for display.
        EXPECT_DOUBLE_EQ(details["timingCorrection"]["speedFactor"].get<double>(), c.correction.speedFactor);
        EXPECT_EQ(details["timingCorrection"]["pieces"].size(), c.correction.pieces.size());
        // Undone inside the loop, so each kind of correction is shown to be reversible.
        const TrackRecordUndoResult undone = undo(entry.id);
        EXPECT_EQ(undone.undone, 1) << undone.messages.join(u"; "_s).toStdString();
        EXPECT_EQ(test::readFile(subtitle), kOffsetSrt);
    }
}

TEST_F(SubtitleOffsetApplyTest, BackupNamesSkipWhatIsTakenAndAnUndoneEntryFreesItsName) {
    const QString subtitle = test::writeFile(folder, u"Film (2020).en.srt"_s, kOffsetSrt);
    QDir().mkpath(subtitle + u".bak"_s);  // a folder under the first name
    // An error is turned into belowThreshold, so a failed call shows up as a wrong outcome and no
    // missing value is read.
    ASSERT_EQ(apply(request(subtitle, 2.0)).value_or(SubtitleOffsetOutcome::belowThreshold),
              SubtitleOffsetOutcome::applied);
    // Anything under the first name counts as taken, even a folder, and numbering goes on with 2.
    EXPECT_EQ(test::readFile(subtitle + u".2.bak"_s), kOffsetSrt);
    const qint64 first = entries()[0].id;
    // The clean-up took the backup, but its entry is still active.
    QFile::remove(subtitle + u".2.bak"_s);
    // The subtitle is already 2 s later than the original here, and the next backup must hold
    // these bytes and not the first ones.
    const QByteArray once = test::readFile(subtitle);
    ASSERT_EQ(apply(request(subtitle, 2.0)).value_or(SubtitleOffsetOutcome::belowThreshold),
              SubtitleOffsetOutcome::applied);
    // The name ending in .2.bak is free on disk, but the first entry is not reverted and still
    // points to it. Reusing the name would put other bytes where that entry expects the original.
    EXPECT_EQ(test::readFile(subtitle + u".3.bak"_s), once);

    // Once the first entry is reverted its name is free again.
    ASSERT_TRUE(database->run([&](DbSession& session) -> DbResult<void> {
        // The stamp is written straight into the table because the backup named by this entry was
        // deleted above.
        return session.execute("UPDATE track_record_entries SET reverted_at = '2026-01-01 00:00:00' WHERE id = ?",
                               {first});
    }));
    // Two shifts of 2 s have been applied, so the first cue now starts at 5 s.
    const QByteArray twice = test::readFile(subtitle);
    ASSERT_EQ(apply(request(subtitle, 2.0)).value_or(SubtitleOffsetOutcome::belowThreshold),
              SubtitleOffsetOutcome::applied);
    // The lowest free number is used again, not the next one up, once no active entry claims it.
    EXPECT_EQ(test::readFile(subtitle + u".2.bak"_s), twice);
}

TEST_F(SubtitleOffsetApplyTest, ARewriteThatFailsLeavesNeitherABackupNorAnEntry) {
    const QString subtitle = test::writeFile(folder, u"Film (2020).en.srt"_s, kOffsetSrt);
    {
        // A full disk: the new text cannot take the subtitle's place.
        test::ScriptedFileCalls full;
        // Only the exchange of files is made to fail, so the steps before it really run and
        // whatever they created has to be cleaned up.
        full.onExchange = [](const QByteArray&, const QByteArray&) -> std::optional<int> { return ENOSPC; };
        // The scripted calls are in force until the end of this block. They are declared after the
        // object they refer to, so they are taken out before it is destroyed.
        const ScopedFileSystemCalls installed(full);
        const auto outcome = apply(request(subtitle, 2.5));
        ASSERT_FALSE(outcome);
        // The system's own reason has to reach the caller.
        EXPECT_TRUE(outcome.error().contains(u"No space left on device"_s)) << outcome.error().toStdString();
    }
    EXPECT_EQ(test::readFile(subtitle), kOffsetSrt);
    // Neither a backup nor a temporary file may remain, since a stray backup would also take the
    // first name from the next attempt.
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).en.srt"_s, u"Film (2020).mkv"_s}));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(audits().empty());
    EXPECT_TRUE(forgotten.isEmpty());
    // The file operation journal is checked too: a failed rewrite must not leave an operation open
    // there.
    const auto open = database->run([](DbSession& session) { return openFileOps(session); });
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->empty());

    // With room again the shift takes the first backup name and is undone.
    ASSERT_EQ(apply(request(subtitle, 2.5)).value_or(SubtitleOffsetOutcome::belowThreshold),
              SubtitleOffsetOutcome::applied);
    // Getting the plain .bak name shows that the failed attempt did not reserve it.
    EXPECT_EQ(test::readFile(subtitle + u".bak"_s), kOffsetSrt);
    ASSERT_EQ(entries().size(), 1u);
    const TrackRecordUndoResult undone = undo(entries()[0].id);
    EXPECT_EQ(undone.undone, 1) << undone.messages.join(u"; "_s).toStdString();
    EXPECT_EQ(test::readFile(subtitle), kOffsetSrt);
}

TEST_F(SubtitleOffsetApplyTest, ASubtitleTooLargeToReadIsRefusedAndTouchesNothing) {
    // Real cues, then a hole that makes the file one byte too large without
    // writing it.
    const QString subtitle = test::writeFile(folder, u"Film (2020).en.srt"_s, kOffsetSrt);
    {
        QFile file(subtitle);
        // The cues at the start of the file are still valid, so its size is the sole reason to
        // refuse it.
        ASSERT_TRUE(file.resize(kLargestSubtitleFileBytes + 1));
    }
    const auto outcome = apply(request(subtitle, 2.5));
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(outcome.error().contains(u"too large to be a subtitle"_s)) << outcome.error().toStdString();
    // The size shows that the file was neither cut nor rewritten. Comparing its content would mean
    // loading all of it.
    EXPECT_EQ(QFileInfo(subtitle).size(), kLargestSubtitleFileBytes + 1);
    EXPECT_EQ(folderNames(), (QStringList{u"Film (2020).en.srt"_s, u"Film (2020).mkv"_s}));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(audits().empty());
}

TEST_F(SubtitleOffsetApplyTest, AnUnreadableSubtitleIsAnErrorAndTouchesNothing) {
    // This file was never created. Unlike an offset that is too small, a subtitle that cannot be
    // read is an error and not an outcome.
    const auto outcome = apply(request(folder + u"/Gone.en.srt"_s, 2.0));
    ASSERT_FALSE(outcome);
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(audits().empty());
    // Nothing may appear under the missing name either, neither a new subtitle nor an empty
    // backup.
    EXPECT_EQ(folderNames(), QStringList{u"Film (2020).mkv"_s});
}

}  // namespace
}  // namespace vlx
