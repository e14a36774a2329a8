/*
 * Runs the smart purge over a small library of database rows and files on disk, then checks both
 * the report it returns and the rows it leaves. A typical test puts files and rows in place, calls
 * smartPurge(services()) and reads the rows back through the fixture's helpers. The parameterized
 * test covers how one lost entry is judged; the tests after it cover approved removals,
 * unreachable folders, name readings and overlapping writers or runs. Time comes from the
 * fixture's clock, so a removal date can fall on the exact moment of a run.
 */
#include "app/catalog/maintenance/automatic_purges.h"
#include "app/core/processing_center.h"
#include "tests/catalog/library_maintenance_fixture.h"
#include "tests/catalog/qt_printing.h"

#include <QFile>
#include <QTest>

#include <thread>

namespace vlx::test {
namespace {

using namespace std::chrono_literals;

// One missing entry, the files now on disk, and what Smart Purge must conclude.
struct ClassificationCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores.
    const char* name;
    QString entry;                                      // relative path of the row
    std::vector<std::pair<QString, QByteArray>> files;  // what is on disk now
    std::optional<qint64> size;                         // stored file size
    // A value that starts with "hash_" is stored as it stands; anything else is taken as the
    // relative path of a file whose hash is computed.
    std::optional<QString> hashOf;                      // store the hash of this file (relative), or a literal
    SmartPurgeStatus status;
    // When this is empty, a missing entry must report no new path, while for a probable rename the
    // new path goes unchecked.
    std::optional<QString> newPath;  // relative; nothing when any or none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClassificationCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ClassificationCase& c, std::ostream* out) {
    *out << c.name;
}

// The fixture already derives from the GoogleTest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add that base a second time.
class SmartPurgeClassificationTest : public LibraryMaintenanceTest,
                                     public ::testing::WithParamInterface<ClassificationCase> {};

// Stores one row that is not yet marked missing, runs the purge once and checks three things in
// turn: which list holds the finding, what the finding says, and what became of the row and the
// track record.
TEST_P(SmartPurgeClassificationTest, ConcludesAndActsOnTheEntry) {
    const ClassificationCase& c = GetParam();
    // The files must be on disk before the hash is taken, because computeFileHash reads one of
    // them.
    for (const auto& [relative, content] : c.files) put(relative, content);
    std::optional<QString> hash;
    if (c.hashOf) hash = c.hashOf->startsWith(QLatin1String("hash_")) ? *c.hashOf : computeFileHash(at(*c.hashOf));
    const qint64 id = putEpisodeRow(c.entry, {c.size, hash, false, {}});

    auto result = smartPurge(services());
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    const std::optional<LibraryEpisode> row = episodeRow(id);
    // The row must outlive the run whatever the conclusion, and the checks below dereference it.
    ASSERT_TRUE(row.has_value());
    // The status decides the list. Together with a total of 1, the one finding in this list shows
    // that the entry was not reported a second time elsewhere.
    const auto& list = c.status == SmartPurgeStatus::moved     ? result->repointed
                       : c.status == SmartPurgeStatus::renamed ? result->needsReview
                                                               : result->flaggedMissing;
    ASSERT_EQ(result->total(), 1);
    ASSERT_EQ(list.size(), 1u);
    const SmartPurgeFinding& finding = list.front();
    EXPECT_EQ(finding.status, c.status);
    EXPECT_EQ(finding.id, id);
    // The finding keeps the path from before the run, even when the row itself has been repointed
    // by now.
    EXPECT_EQ(finding.filePath, at(c.entry));
    EXPECT_EQ(finding.oldFileName, lastSegmentOfPath(c.entry));
    if (c.newPath) {
        EXPECT_EQ(finding.newPath, at(*c.newPath));
        EXPECT_EQ(finding.newFileName, lastSegmentOfPath(*c.newPath));
    }
    if (c.status == SmartPurgeStatus::missing) {
        EXPECT_FALSE(finding.newPath.has_value());
    }

    // A move is the one conclusion here that rewrites the row: it takes the new path, stays
    // unmarked and leaves exactly one track record entry with the old and the new path.
    if (c.status == SmartPurgeStatus::moved) {
        EXPECT_EQ(row->filePath, *finding.newPath);
        EXPECT_FALSE(row->isMissing);
        const auto entries = trackRecord();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].source, QStringLiteral("smart_purge"));
        EXPECT_EQ(entries[0].changeType, QStringLiteral("move_detected"));
        EXPECT_EQ(entries[0].sourcePath, at(c.entry));
        EXPECT_EQ(entries[0].targetPath, *finding.newPath);
    } else {
        // Probable renames and missing files are only flagged: the user decides.
        EXPECT_EQ(row->filePath, at(c.entry));
        EXPECT_TRUE(row->isMissing);
        EXPECT_TRUE(trackRecord().empty());
    }
}

// Five bytes, to agree with the stored size of 5 in the cases that use it.
const QByteArray five = QByteArrayLiteral("12345");

// A matching hash, or a unique name with the stored size, makes a move; weaker evidence makes a
// probable rename. The decoys rule out shortcuts: Else/decoy.mkv has the right size but other
// content, Else/z.avi the right size but another type. The two closest-name cases keep a second
// video in the folder, so being the only video left cannot settle them. There abcd and abce differ
// in 1 of 4 letters, a distance of 0.25, and count as a rename, while abcd and abxy differ in 2 of
// 4, exactly 0.5, and do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmartPurgeClassificationTest,
    ::testing::Values(
        ClassificationCase{"SameContentUnderAnotherName",
                           QStringLiteral("Show/a.mkv"),
                           {{QStringLiteral("Else/zz.mkv"), "AAAAA"}, {QStringLiteral("Else/decoy.mkv"), "BBBBB"}},
                           5,
                           QStringLiteral("Else/zz.mkv"),
                           SmartPurgeStatus::moved,
                           QStringLiteral("Else/zz.mkv")},
        ClassificationCase{"UniqueNameElsewhereWithItsSize",
                           QStringLiteral("Show/ep.mkv"),
                           {{QStringLiteral("Moved/ep.mkv"), five}},
                           5,
                           {},
                           SmartPurgeStatus::moved,
                           QStringLiteral("Moved/ep.mkv")},
        ClassificationCase{"GenericNameInTwoOtherShowsIsOnlyAProbableRename",
                           QStringLiteral("A/S01E01.mkv"),
                           {{QStringLiteral("B/S01E01.mkv"), five}, {QStringLiteral("C/S01E01.mkv"), five}},
                           5,
                           {},
                           SmartPurgeStatus::renamed,
                           {}},
        ClassificationCase{"SameNameOfAnotherSizeIsOnlyAProbableRename",
                           QStringLiteral("A/S01E02.mkv"),
                           {{QStringLiteral("B/S01E02.mkv"), "1234567"}},
                           5,
                           {},
                           SmartPurgeStatus::renamed,
                           QStringLiteral("B/S01E02.mkv")},
        ClassificationCase{"OneFileOfTheSameSizeAndTypeWithoutAHash",
                           QStringLiteral("Show/x.mkv"),
                           {{QStringLiteral("Else/y.mkv"), "abcdef"}, {QStringLiteral("Else/z.avi"), "abcdef"}},
                           6,
                           {},
                           SmartPurgeStatus::renamed,
                           QStringLiteral("Else/y.mkv")},
        ClassificationCase{"FailedHashCountsAsNoHash",
                           QStringLiteral("Show/x.mkv"),
                           {{QStringLiteral("Else/y.mkv"), "abcdef"}},
                           6,
                           QStringLiteral("hash_error_1700000000000"),
                           SmartPurgeStatus::renamed,
                           QStringLiteral("Else/y.mkv")},
        ClassificationCase{
            "OnlyVideoLeftInItsFolder",
            QStringLiteral("Show/Old Name.mkv"),
            {{QStringLiteral("Show/Totally different.mkv"), "x"}, {QStringLiteral("Show/notes.txt"), "x"}},
            {},
            {},
            SmartPurgeStatus::renamed,
            QStringLiteral("Show/Totally different.mkv")},
        ClassificationCase{"ClosestNameInItsFolder",
                           QStringLiteral("Show/abcd.mkv"),
                           {{QStringLiteral("Show/abce.mkv"), "x"}, {QStringLiteral("Show/wxyz.mkv"), "x"}},
                           {},
                           {},
                           SmartPurgeStatus::renamed,
                           QStringLiteral("Show/abce.mkv")},
        ClassificationCase{"NameDistanceOfExactlyOneHalfIsNoRename",
                           QStringLiteral("Show/abcd.mkv"),
                           {{QStringLiteral("Show/abxy.mkv"), "x"}, {QStringLiteral("Show/wxyz.mkv"), "x"}},
                           {},
                           {},
                           SmartPurgeStatus::missing,
                           {}},
        ClassificationCase{"TransportStreamIsNeverIndexed",
                           QStringLiteral("Show/rec.ts"),
                           {{QStringLiteral("Moved/rec.ts"), five}},
                           5,
                           {},
                           SmartPurgeStatus::missing,
                           {}},
        ClassificationCase{"NothingAnywhere",
                           QStringLiteral("Gone/ep.mkv"),
                           {{QStringLiteral("Other/keep.mkv"), "1"}},
                           5,
                           {},
                           SmartPurgeStatus::missing,
                           {}}),
    [](const ::testing::TestParamInfo<ClassificationCase>& info) { return std::string(info.param.name); });

using SmartPurgeTest = LibraryMaintenanceTest;

// Sets rows around the deletion rule: an entry goes when it is marked missing, its removal date
// has come and its file is still absent. Each surviving episode fails one of these conditions.
// Back has its file again, later is due tomorrow, and unflagged was due but not marked missing
// when the run began.
TEST_F(SmartPurgeTest, GraceWindowDeletesOnlyApprovedEntriesStillGoneAndReturnsClearMarks) {
    put(QStringLiteral("Show/back.mkv"));
    // Removal dates are built from this one reading. The clock has to stand still during the test,
    // since the entry due now and the stored purge time are both compared for equality.
    const QDateTime now = clock.now();
    const qint64 back = putEpisodeRow(QStringLiteral("Show/back.mkv"), {{}, {}, true, now.addDays(-1)});
    const qint64 duePast = putEpisodeRow(QStringLiteral("Gone/past.mkv"), {{}, {}, true, now.addDays(-1)});
    // Due at exactly the run's moment, which tests that the limit is inclusive. The id is not
    // kept, because the movies table must end up empty.
    putMovieRow(QStringLiteral("Gone/now.mkv"), {{}, {}, true, now});
    const qint64 dueLater = putEpisodeRow(QStringLiteral("Gone/later.mkv"), {{}, {}, true, now.addDays(1)});
    // A date alone does not approve a deletion. This run may mark the entry missing, but it has to
    // leave the row in place.
    const qint64 dueButNotMissing = putEpisodeRow(QStringLiteral("Gone/unflagged.mkv"), {{}, {}, false, now});
    // The two media items start with the wrong mark each: the absent one counts as present and the
    // present one as missing. The run must turn both around.
    const qint64 mediaGone = putMediaRow(QStringLiteral("Home/gone.mp4"), false);
    put(QStringLiteral("Home/back.mp4"));
    putMediaRow(QStringLiteral("Home/back.mp4"), true);

    auto result = smartPurge(services());
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();

    EXPECT_FALSE(episodeRow(duePast).has_value());
    EXPECT_TRUE(movies().empty()) << "the entry due at the run's moment is deleted too";
    // Finding the file again clears the mark and the removal date together. A date left behind
    // could delete the entry the next time its file goes away.
    const auto returned = episodeRow(back);
    ASSERT_TRUE(returned.has_value());
    EXPECT_FALSE(returned->isMissing);
    EXPECT_FALSE(returned->removalDueAt.has_value());
    std::vector<qint64> flagged;
    for (const SmartPurgeFinding& finding : result->flaggedMissing) flagged.push_back(finding.id);
    // The comparison covers order as well as content. The entry due later was marked before the
    // run and is still reported again.
    EXPECT_EQ(flagged, (std::vector<qint64>{dueLater, dueButNotMissing}));
    EXPECT_TRUE(episodeRow(dueButNotMissing)->isMissing);

    // One comparison covers both directions: the absent item must be marked, and each other item
    // must not be.
    for (const LibraryMediaItem& item : mediaItems()) {
        EXPECT_EQ(item.isMissing, item.id == mediaGone) << item.filePath.toStdString();
    }
    EXPECT_GE(statisticsRefreshes, 2);
    EXPECT_EQ(settings->getInt(QString::fromLatin1(kLastPurgeKey)), clock.now().toMSecsSinceEpoch());
}

// A file the disk cannot say of (here a name longer than any file system
// takes) ends the run before any row changes: an entry marked missing would
// otherwise read as back and lose its approved removal.
TEST_F(SmartPurgeTest, AFileTheDiskCannotSayOfEndsTheRunAndChangesNoRow) {
    put(QStringLiteral("Show/present.mkv"));
    // Three days ahead, so the approved entry is not due and any change to its mark or date comes
    // from a run that should have stopped.
    const QDateTime due = clock.now().addDays(3);
    const qint64 approved = putEpisodeRow(QStringLiteral("Gone/approved.mkv"), {{}, {}, true, due});
    // The name is 304 characters long with its extension, above the 255 that common file systems
    // allow, so the lookup fails with an error instead of answering that the file is absent. The
    // bad row is a film and the approved one an episode, so trouble in one table must also hold
    // back changes to the other.
    putMovieRow(QStringLiteral("Show/") + QString(300, u'x') + QStringLiteral(".mkv"));

    auto result = smartPurge(services());
    ASSERT_FALSE(result.has_value());
    const auto row = episodeRow(approved);
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(row->isMissing);
    EXPECT_EQ(row->removalDueAt, due);
    // The time of the last purge is stored by a run that finishes; a run that ended early leaves
    // the setting unset.
    EXPECT_FALSE(settings->getInt(QString::fromLatin1(kLastPurgeKey)).has_value());
}

// Schedules removals twice against the same processing center, first with success and then with a
// database error, and reads the job's title, state and closing text after each call.
TEST_F(SmartPurgeTest, SchedulingTheMissingFindingsShowsAsAProcessingJobThatSaysHowItWent) {
    const qint64 episode = putEpisodeRow(QStringLiteral("Gone/a.mkv"), {{}, {}, true, {}});
    const qint64 film = putMovieRow(QStringLiteral("Gone/b.mkv"), {{}, {}, true, {}});
    // The third finding names the film again, but as moved. Only missing findings are scheduled,
    // so the three findings give a count of 2.
    const std::vector<SmartPurgeFinding> findings{
        {QStringLiteral("episode"), episode, at(QStringLiteral("Gone/a.mkv")), {}, {}, {}, SmartPurgeStatus::missing},
        {QStringLiteral("movie"), film, at(QStringLiteral("Gone/b.mkv")), {}, {}, {}, SmartPurgeStatus::missing},
        {QStringLiteral("movie"), film, at(QStringLiteral("Gone/b.mkv")), {}, {}, {}, SmartPurgeStatus::moved},
    };
    ProcessingCenter center{QString(), &clock};
    const auto scheduled = scheduleMissingRemovalJob(*database, clock, center, findings);
    ASSERT_TRUE(scheduled.has_value()) << scheduled.error().message.toStdString();
    EXPECT_EQ(*scheduled, 2);
    // The job can still be found under its id after the work has ended, which is how its outcome
    // is read here.
    auto job = center.findProcessingJob(QStringLiteral("missing_removal_schedule"));
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->title, QStringLiteral("Scheduling 2 missing entries for removal in 15 days"));
    EXPECT_EQ(job->state, ProcessingState::Done);
    EXPECT_TRUE(job->step.startsWith(QStringLiteral("2 scheduled in "))) << job->step.toStdString();
    // The 15 days count from the clock handed to the call, so the date can be compared exactly.
    EXPECT_EQ(episodeRow(episode)->removalDueAt, clock.now().addDays(15));

    // Without its table the film's date cannot be written, so the call below fails inside the
    // database. It passes findings[1], the film, for that reason.
    ASSERT_TRUE(database->run([](DbSession& session) { return session.execute("DROP TABLE library_movies"); }));
    EXPECT_FALSE(scheduleMissingRemovalJob(*database, clock, center, {findings[1]}).has_value());
    // The second call uses the same job id, so this lookup must now give the failed job and not
    // the finished one. With a single finding the title also switches to the singular.
    job = center.findProcessingJob(QStringLiteral("missing_removal_schedule"));
    EXPECT_EQ(job->title, QStringLiteral("Scheduling 1 missing entry for removal in 15 days"));
    EXPECT_EQ(job->state, ProcessingState::Failed);
    EXPECT_EQ(job->error, QStringLiteral("The removal could not be scheduled"));
}

// Follows a moved episode through all the columns that depend on its path. Changing the path alone
// would leave the file name, the display path and the subtitle pointing at the old folder.
TEST_F(SmartPurgeTest, RepointedEntryTakesItsNewPlaceAndSubtitle) {
    const QString moved = put(QStringLiteral("Elsewhere/Pilot.mkv"), QByteArrayLiteral("pilot-bytes"));
    put(QStringLiteral("Elsewhere/Pilot.en.srt"), QByteArrayLiteral("1"));
    // The stored size of 11 is the length of "pilot-bytes", and the hash is that of the moved
    // file, so content identifies the move although the name has changed.
    const qint64 id = putEpisodeRow(QStringLiteral("Show/pilot-old.mkv"), {11, computeFileHash(moved), false, {}});
    // The row claims a subtitle beside the old video that is not on disk, so values that were
    // merely kept would show up below.
    exec("UPDATE library_episodes SET has_subtitle = 1, subtitle_path = ? WHERE id = ?",
         {at(QStringLiteral("Show/pilot-old.srt")), id});

    auto result = smartPurge(services());
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    ASSERT_EQ(result->repointed.size(), 1u);
    const LibraryEpisode row = *episodeRow(id);
    EXPECT_EQ(row.filePath, canonicalLibraryPath(moved));
    EXPECT_EQ(row.fileName, QStringLiteral("Pilot.mkv"));
    EXPECT_EQ(row.displayPath, canonicalLibraryPath(moved));
    EXPECT_TRUE(row.hasSubtitle);
    // The subtitle is found beside the new file: Pilot.en.srt shares the stem of Pilot.mkv, and
    // the part between stem and extension gives the language "en".
    EXPECT_EQ(row.subtitlePath, at(QStringLiteral("Elsewhere/Pilot.en.srt")));
    EXPECT_EQ(row.subtitleLanguage, QStringLiteral("en"));
    const auto entries = trackRecord();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].originalFileName, QStringLiteral("pilot-old.mkv"));
    EXPECT_EQ(entries[0].newFileName, QStringLiteral("Pilot.mkv"));
    EXPECT_EQ(entries[0].sourceDirectory, at(QStringLiteral("Show")));
}

using namespace Qt::StringLiterals;

// A film or episode renamed outside the program reads as its new name, as a
// scan would read a new file; a match or the user's own title stays, and an
// episode keeps its show.
TEST_F(SmartPurgeTest, RepointedEntryTakesWhatItsNewNameReadsAsUnlessMatched) {
    struct Case {
        const char* name;
        bool isFilm;
        // An SQL assignment list that is spliced into an UPDATE after the common values are set;
        // an empty string skips that update.
        const char* setUp;
        // "title|year" of a film, "show|season|episode|episode title" of an episode.
        QString reading;
    };
    constexpr bool film = true;
    constexpr bool episode = false;
    // The new names read as Storm Harbor of 2011 and as season 2, episode 5. A film keeps its old
    // reading once it has a tmdb_id or a title from the user. An episode matched automatically to
    // its series still takes the new numbers and title, while one matched by the user keeps 1, 2
    // and Old Title. The show stays "Show" throughout, although the new file name begins with
    // Other.Name.
    for (const Case& c : {Case{"film as parsed", film, "", u"Storm Harbor|2011"_s},
                          Case{"matched film", film, "tmdb_id = 42", u"iron tide|2010"_s},
                          Case{"film the user titled", film, "match_source = 'user'", u"iron tide|2010"_s},
                          Case{"episode as parsed", episode, "", u"Show|2|5|Storm Warning"_s},
                          Case{"episode matched to its series", episode, "series_tvdb_id = 7, match_source = 'auto'",
                               u"Show|2|5|Storm Warning"_s},
                          Case{"episode the user matched", episode, "series_tvdb_id = 7, match_source = 'user'",
                               u"Show|1|2|Old Title"_s}}) {
        SCOPED_TRACE(c.name);
        // The cases share one database, and each expects a single repointed entry and a single
        // row, so leftovers from the case before must go first.
        exec("DELETE FROM library_movies");
        exec("DELETE FROM library_episodes");
        exec("DELETE FROM track_record_entries");
        const bool isFilm = c.isFilm;
        const QByteArray content = QByteArray("entry-") + c.name;
        const QString renamed =
            put(isFilm ? u"Films/Storm.Harbor.2011.mkv"_s : u"Show/Other.Name.S02E05.Storm.Warning.mkv"_s, content);
        // Size and hash are those of the renamed file, so the purge recognizes it by content and
        // the new name is free to differ completely.
        const EntrySpec spec{content.size(), computeFileHash(renamed), false, {}};
        const qint64 id = isFilm ? putMovieRow(u"Films/iron.tide.2010.mkv"_s, spec)
                                 : putEpisodeRow(u"Show/Show.S01E02.Old.Title.mkv"_s, spec);
        // A table name cannot be bound as an SQL parameter, so it is joined into the statement;
        // the id is still bound.
        const QByteArray table = isFilm ? "library_movies" : "library_episodes";
        // Gives the row what its old name reads as, so a value that was kept can be told from one
        // read anew.
        exec(isFilm ? "UPDATE library_movies SET title = 'iron tide', year = '2010' WHERE id = ?"
                    : "UPDATE library_episodes SET season = 1, episode = 2, episode_title = 'Old Title' WHERE id = ?",
             {id});
        // Runs after the update above, so a case can add to the common values or replace them.
        if (*c.setUp) exec("UPDATE " + table + " SET " + c.setUp + " WHERE id = ?", {id});

        auto result = smartPurge(services());
        ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
        ASSERT_EQ(result->repointed.size(), 1u);
        QString path;
        QString reading;
        if (isFilm) {
            const auto films = movies();
            ASSERT_EQ(films.size(), 1u);
            path = films[0].filePath;
            reading = films[0].title.value_or(QString()) + u'|' + films[0].year.value_or(QString());
        } else {
            const auto row = episodeRow(id);
            ASSERT_TRUE(row.has_value());
            path = row->filePath;
            // An absent season or episode shows as -1, and an absent text as an empty part, so a
            // lost value fails the comparison instead of being dereferenced.
            reading = QStringList{row->showName.value_or(QString()), QString::number(row->season.value_or(-1)),
                                  QString::number(row->episode.value_or(-1)), row->episodeTitle.value_or(QString())}
                          .join(u'|');
        }
        EXPECT_EQ(path, canonicalLibraryPath(renamed));
        EXPECT_EQ(reading, c.reading);
        // Files outlive the table clean-up. One left behind would be on disk in the next case as a
        // further video.
        ASSERT_TRUE(QFile::remove(renamed));
    }
}

// The old episode matches New/ep.mkv by its unique name and its size of 5, but a film row already
// holds that path. Repointing would put two entries on one file, so the old row is deleted
// instead. The finding keeps the status moved yet appears among the missing ones, and no move is
// recorded.
TEST_F(SmartPurgeTest, MoveOntoAFileAnotherEntryHoldsDeletesTheOldEntry) {
    put(QStringLiteral("New/ep.mkv"), QByteArrayLiteral("12345"));
    const qint64 other = putMovieRow(QStringLiteral("New/ep.mkv"));
    const qint64 old = putEpisodeRow(QStringLiteral("Old/ep.mkv"), {5, {}, false, {}});

    auto result = smartPurge(services());
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    EXPECT_FALSE(episodeRow(old).has_value());
    ASSERT_EQ(result->flaggedMissing.size(), 1u);
    EXPECT_EQ(result->flaggedMissing[0].status, SmartPurgeStatus::moved);
    EXPECT_TRUE(result->repointed.empty());
    ASSERT_EQ(movies().size(), 1u);
    EXPECT_EQ(movies()[0].id, other);
    EXPECT_TRUE(trackRecord().empty());
}

// Places entries on a drive reported as not connected and under a mount folder that is empty,
// beside one that is really gone. Both kinds of purge may act on the last one alone; the others
// are counted by the folder that hides them.
TEST_F(SmartPurgeTest, UnreachableAndEmptiedFoldersAreCountedNeverJudged) {
    const QString unplugged = dir.filePath(QStringLiteral("usb"));
    storage.setProblems({{unplugged, QStringLiteral("Drive not connected"), QStringLiteral("Connect it.")}});
    const QDateTime past = clock.now().addDays(-2);
    // Saves an episode under a full path, because the unplugged folder does not go through at().
    // Of the spec it uses the missing mark and the removal date alone.
    auto putOutside = [&](const QString& path, const EntrySpec& spec) {
        LibraryEpisode row;
        row.filePath = path;
        row.fileName = lastSegmentOfPath(path);
        row.extension = QStringLiteral(".mkv");
        row.isMissing = spec.missing;
        row.removalDueAt = spec.removalDueAt;
        EXPECT_TRUE(saveLibraryEpisode(*database, row).has_value());
    };
    // Approved and two days overdue, so it would be deleted if its absence were taken at face
    // value.
    putOutside(unplugged + QStringLiteral("/Show/due.mkv"), {{}, {}, true, past});
    putOutside(unplugged + QStringLiteral("/Show/fresh.mkv"), {});
    // A disk that is not mounted leaves its mount folder empty below the root.
    QDir().mkpath(at(QStringLiteral("disk2")));
    // Neither Show nor S01 exists, so the nearest folder still on disk is the empty disk2, two
    // levels further up.
    putEpisodeRow(QStringLiteral("disk2/Show/S01/due.mkv"), {{}, {}, true, past});
    putEpisodeRow(QStringLiteral("disk2/Show/S01/fresh.mkv"));
    putMediaRow(QStringLiteral("disk2/clip.mp4"), false);
    const qint64 gone = putEpisodeRow(QStringLiteral("Gone/ep.mkv"));
    // Keeps a file below the root, so the entry in Gone is judged against a library that still
    // holds something.
    put(QStringLiteral("Other/keep.mkv"));

    auto result = smartPurge(services());
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    ASSERT_EQ(result->flaggedMissing.size(), 1u);
    EXPECT_EQ(result->flaggedMissing[0].id, gone);
    // Nothing is deleted: two rows on the unplugged drive, two under disk2 and the one in Gone
    // make five.
    EXPECT_EQ(episodes().size(), 5u);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes WHERE is_missing = 1"), 3)
        << "the two approved entries stay as they were, the gone one is flagged";
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items WHERE is_missing = 1"), 0);
    const auto& entries = result->unreachable.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].problem.folder, unplugged);
    // Episodes and media items are counted together: two episodes on the drive, then two episodes
    // and one clip under disk2. That gives the 5 files in the description.
    EXPECT_EQ(entries[0].count, 2);
    EXPECT_EQ(entries[1].count, 3);
    EXPECT_TRUE(describeSkipped(*result)->startsWith(QStringLiteral("5 files were not checked")));

    // The scheduled purge deletes what is gone and leaves the same entries alone.
    auto purged = purgeStaleEntries(services());
    ASSERT_TRUE(purged.has_value()) << purged.error().message.toStdString();
    // The purge deletes the gone entry although this test gave it no removal date, while the two
    // overdue entries that cannot be reached survive it. Five episodes become four.
    EXPECT_EQ(*purged, 1);
    EXPECT_FALSE(episodeRow(gone).has_value());
    EXPECT_EQ(episodes().size(), 4u);
}

// A folder that is there but cannot be listed says nothing of what it holds:
// one the listing refuses (as a folder without permission, or on a drive
// that answers with I/O errors, does), and one whose place a file took, which
// even root cannot list.
TEST_F(SmartPurgeTest, RowsUnderAFolderThatCannotBeListedAreUnreachableNeverGone) {
    const QDateTime past = clock.now().addDays(-2);
    put(QStringLiteral("Locked/other.mkv"));
    // The refusal comes from the fixture's file system object and not from real permissions, so
    // the test also holds when it runs as root.
    fileSystem.makeUnreadable(at(QStringLiteral("Locked")));
    putEpisodeRow(QStringLiteral("Locked/due.mkv"), {{}, {}, true, past});
    // The subfolder Film was not created. The row still counts under Locked, the folder whose
    // listing fails, and not as a film that is gone.
    putMovieRow(QStringLiteral("Locked/Film/film.mkv"));
    putMediaRow(QStringLiteral("Locked/clip.mp4"), false);
    // A plain file takes the folder's name, so the path exists but cannot be listed as a
    // directory.
    put(QStringLiteral("Replaced"), QByteArrayLiteral("a file where the folder was"));
    putEpisodeRow(QStringLiteral("Replaced/ep.mkv"));
    const qint64 gone = putEpisodeRow(QStringLiteral("Gone/Season 1/ep.mkv"));

    auto result = smartPurge(services());
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    ASSERT_EQ(result->flaggedMissing.size(), 1u) << "a folder that is really gone is still judged";
    EXPECT_EQ(result->flaggedMissing[0].id, gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_movies WHERE is_missing = 0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_media_items WHERE is_missing = 0"), 1);
    std::vector<std::pair<QString, int>> skipped;
    for (const UnreachableFilesReport::Entry& entry : result->unreachable.entries()) {
        EXPECT_EQ(entry.problem.label, QStringLiteral("Folder cannot be read"));
        skipped.emplace_back(entry.problem.folder, entry.count);
    }
    // Locked hides an episode, a film and a clip, Replaced one episode. The order of the two
    // entries is compared as well.
    const std::vector<std::pair<QString, int>> expected{{at(QStringLiteral("Locked")), 3},
                                                        {at(QStringLiteral("Replaced")), 1}};
    EXPECT_EQ(skipped, expected);

    auto purged = purgeStaleEntries(services());
    ASSERT_TRUE(purged.has_value()) << purged.error().message.toStdString();
    EXPECT_EQ(*purged, 1);
    // Three episodes were stored and the one in Gone is deleted; the overdue one in Locked stays.
    EXPECT_EQ(count("SELECT COUNT(*) FROM library_episodes"), 2);
    EXPECT_EQ(movies().size(), 1u);
}

// Holds a purge at the gate, changes the paths of both its entries from outside and lets it go on.
// Findings based on the old paths must then be dropped instead of being written over the newer
// rows.
TEST_F(SmartPurgeTest, EntryChangedByAnotherWriterDuringTheRunKeepsItsNewPath) {
    put(QStringLiteral("B/moved.mkv"), QByteArrayLiteral("12345"));
    put(QStringLiteral("Other/keep.mkv"));
    // Left alone, this entry would be repointed to B/moved.mkv, which has its name and its size of
    // 5. The next one has no file of its own name, so the two take different ways through the
    // purge.
    const qint64 movedAway = putEpisodeRow(QStringLiteral("A/moved.mkv"), {5, {}, false, {}});
    const qint64 renamed = putEpisodeRow(QStringLiteral("A/gone.mkv"), {5, {}, false, {}});
    // The gate must close before the thread starts, or the run could finish before the paths
    // change.
    gate.setPaused(true);
    // Written by the thread and read after join(), which orders the two accesses without a lock.
    DbResult<SmartPurgeResult> result;
    std::thread run([&] { result = smartPurge(services()); });
    // Waits up to five seconds for the run to reach the gate. The outcome is asserted only after
    // join(): a failed ASSERT returns at once, and destroying a thread that is still joinable ends
    // the whole process.
    const bool waiting = QTest::qWaitFor([&] { return gate.pauseWaiterCount() == 1; }, 5000);
    // The Switching Yard renames both files while the run waits.
    exec("UPDATE library_episodes SET file_path = ? WHERE id = ?", {at(QStringLiteral("C/first.mkv")), movedAway});
    exec("UPDATE library_episodes SET file_path = ? WHERE id = ?", {at(QStringLiteral("C/second.mkv")), renamed});
    // Has to come before join(), which would otherwise wait for a run that is held at the gate.
    gate.setPaused(false);
    run.join();
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(result.has_value()) << result.error().message.toStdString();
    // Neither C path exists on disk, yet nothing is reported and the second row stays unmarked: a
    // conclusion about the old path does not carry over to the new one.
    EXPECT_EQ(result->total(), 0);
    EXPECT_EQ(episodeRow(movedAway)->filePath, at(QStringLiteral("C/first.mkv")));
    EXPECT_EQ(episodeRow(renamed)->filePath, at(QStringLiteral("C/second.mkv")));
    EXPECT_FALSE(episodeRow(renamed)->isMissing);
    EXPECT_TRUE(trackRecord().empty());
}

TEST_F(SmartPurgeTest, SecondPurgeIsRefusedWhileOneRuns) {
    // The token lives in this variable until the test ends, so all three calls below find the
    // place taken.
    auto raised = activity.tryTake();
    ASSERT_TRUE(raised.has_value());
    EXPECT_FALSE(smartPurge(services()).has_value());
    EXPECT_FALSE(purgeStaleEntries(services()).has_value());
    EXPECT_FALSE(maybeAutoSmartPurge(services()));
    // A refused automatic run must not store its time, or the next one would be put off as though
    // this one had happened.
    EXPECT_FALSE(settings->contains(QString::fromLatin1(kLastAutoSmartPurgeKey)));
}

}  // namespace
}  // namespace vlx::test
