/*
 * Runs subtitle planning and renaming against real temporary folders and checks three things: the
 * returned outcomes, the folder listing and the bytes in the files. A test first writes its
 * subtitles, then a file under the video's new name, and only then calls the rename helper,
 * because the code under test expects the video to have moved already. As each subtitle holds its
 * own old name as content, a swapped or overwritten file shows up in the content checks. Faked
 * file calls supply the disk errors and the case-insensitive folder, and the last tests check text
 * and path classification without touching a disk.
 */
#include "app/file_changes/sidecars/subtitle_sidecar_rename.h"
#include "tests/file_changes/subtitle_renames.h"

#include "tests/platform/file_ops_fake_calls.h"
#include "tests/platform/file_ops_test_files.h"
#include "tests/support/fixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

using namespace vlx;
using namespace vlx::test;

namespace {

// One expected outcome by file names: `to` empty when the subtitle stays.
struct Expected {
    // Relative to the test folder, so a subtitle in a subfolder is written as "Subs/French/1.srt".
    const char* from;
    const char* to;
    // Empty for a subtitle that was renamed. Like `to`, it must never be null, because the
    // conversion to real outcomes reads its first character.
    const char* reason;
};

// One row of the table test: what lies in the folder, how the video's name changes, and what must
// be reported and found afterwards.
struct SubtitleCase {
    const char* label;
    std::vector<const char*> files;  // beside the videos, each holding its own name
    // Only a name: no file is created for it, since the video counts as moved by the time
    // subtitles are handled.
    const char* oldVideo;
    const char* newVideo;
    // The order matters, as the lists are compared element by element. Subtitles come in ordinal
    // order, where capitals sort before small letters, so "Show.en.SUB" stands before
    // "Show.en.idx". A subtitle that is simply not the video's concern has no entry at all.
    std::vector<Expected> outcomes;
    // Top-level entries only, in sorted order and including the new video. A subtitle folder
    // appears as the single entry "Subs" whatever is left inside it.
    std::vector<const char*> folderAfter;
};

// Gives each test a temporary folder of its own and turns the short names used in the tables into
// full paths inside it.
class SubtitleSidecarRenameTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test goes on with paths into a
    // folder that was never created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Resolves against the folder `dir_` holds at the moment of the call. The table test swaps
    // that folder for each row, so a path must not be kept from one row to the next.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString path(const char* name) const { return path(QString::fromUtf8(name)); }
    // Writes each name, subfolder included, as the file's own content, which later shows where a
    // file ended up: New.fr.srt holding "Subs/French/1.srt" came from there.
    void makeFiles(const std::vector<const char*>& names) const {
        for (const char* name : names) {
            // Creates the parents of names such as "Subs/English/2_English.srt". For a plain name
            // the folder exists already and this changes nothing.
            QDir().mkpath(QFileInfo(path(name)).absolutePath());
            ASSERT_TRUE(writeTestFile(path(name), name)) << name;
        }
    }
    // The video has already moved to its new name, as the callers do.
    void videoMoved(const char* newName) const { ASSERT_TRUE(writeTestFile(path(newName), "video")); }
    // Turns table rows into the type the rename returns, so that whole lists can be compared with
    // one equality check.
    std::vector<SidecarRenameOutcome> outcomes(const std::vector<Expected>& list) const {
        std::vector<SidecarRenameOutcome> result;
        for (const Expected& item : list) {
            // Tests the first character of each text: "" becomes an absent value and not an empty
            // string, which would compare as different. {"Show.srt", "", "why"} gives a full
            // source path, no target and the reason.
            result.push_back({path(item.from), *item.to ? std::optional(path(item.to)) : std::nullopt,
                              *item.reason ? std::optional(QString::fromUtf8(item.reason)) : std::nullopt});
        }
        return result;
    }

    // Deletes its folder when destroyed, so whatever a test leaves behind goes with it.
    QTemporaryDir dir_;
};

// Walks through the naming rules one row at a time. The checks after each rename are the same for
// all rows, so a new rule needs only a new row.
TEST_F(SubtitleSidecarRenameTest, SubtitlesFollowTheVideoOrStayWithTheirReason) {
    // Two rows traced: Show.eng.forced.srt loses "Show", keeps "forced" and has "eng" shortened,
    // giving New.en.forced.srt. Show.Directors.Cut.en.srt keeps only its language and aims at
    // New.en.srt, the same name Show.en.srt wants; "D" sorts before "e", so the longer name wins
    // and the other stays with a reason.
    const std::vector<SubtitleCase> cases{
        {"tags survive; other kinds and a longer-named video's subtitles stay; another spelling follows",
         {"Show.en.srt", "Show.en.forced.srt", "Show.nfo", "Show.Extended.mkv", "Show.Extended.en.srt", "show.fr.srt"},
         "Show.mkv",
         "Film.mkv",
         {{"Show.en.forced.srt", "Film.en.forced.srt", ""},
          {"Show.en.srt", "Film.en.srt", ""},
          {"show.fr.srt", "Film.fr.srt", ""}},
         {"Film.en.forced.srt", "Film.en.srt", "Film.fr.srt", "Film.mkv", "Show.Extended.en.srt", "Show.Extended.mkv",
          "Show.nfo"}},
        {"a spelling that another video carries exactly stays with that video",
         {"show.mkv", "show.fr.srt"},
         "Show.mkv",
         "Film.mkv",
         {},
         {"Film.mkv", "show.fr.srt", "show.mkv"}},
        {"the language is written as its two-letter code and never guessed",
         {"Show.eng.forced.srt", "Show.srt"},
         "Show.mkv",
         "New.mkv",
         {{"Show.eng.forced.srt", "New.en.forced.srt", ""},
          {"Show.srt", "", "its language is not in the file name, so VLX will not guess one"}},
         {"New.en.forced.srt", "New.mkv", "Show.srt"}},
        {"two subtitles aiming at one name: the first in ordinal order takes it",
         {"Show.en.srt", "Show.Directors.Cut.en.srt"},
         "Show.mkv",
         "New.mkv",
         {{"Show.Directors.Cut.en.srt", "New.en.srt", ""},
          {"Show.en.srt", "", "another subtitle in this batch takes the same name"}},
         {"New.en.srt", "New.mkv", "Show.en.srt"}},
        {"an .idx/.sub pair follows together",
         {"Show.en.idx", "Show.en.SUB"},
         "Show.mkv",
         "Film.mkv",
         {{"Show.en.SUB", "Film.en.sub", ""}, {"Show.en.idx", "Film.en.idx", ""}},
         {"Film.en.idx", "Film.en.sub", "Film.mkv"}},
        {"a lone .idx or .sub stays",
         {"Show.idx", "Show.en.sub", "Show.en.srt"},
         "Show.mkv",
         "Film.mkv",
         {{"Show.en.srt", "Film.en.srt", ""},
          {"Show.en.sub", "", "its .idx partner is missing, and a .sub alone is unusable"},
          {"Show.idx", "", "its .sub partner is missing, and an .idx alone is unusable"}},
         {"Film.en.srt", "Film.mkv", "Show.en.sub", "Show.idx"}},
        {"a half of a pair whose partner's name is taken is put back beside its partner",
         {"Show.en.idx", "Show.en.sub", "Film.en.sub"},
         "Show.mkv",
         "Film.mkv",
         {{"Show.en.idx", "", "its partner Show.en.sub could not be renamed, so it stayed with it"},
          {"Show.en.sub", "", "a file called Film.en.sub already exists"}},
         {"Film.en.sub", "Film.mkv", "Show.en.idx", "Show.en.sub"}},
        {"a taken name leaves the subtitle and the other file as they were",
         {"Show.en.srt", "Film.en.srt"},
         "Show.mkv",
         "Film.mkv",
         {{"Show.en.srt", "", "a file called Film.en.srt already exists"}},
         {"Film.en.srt", "Film.mkv", "Show.en.srt"}},
        {"a change of letter case beside a different file never replaces it",
         {"show.en.srt", "Show.en.srt"},
         "show.mkv",
         "Show.mkv",
         {{"show.en.srt", "", "a file called Show.en.srt already exists"}},
         {"Show.en.srt", "Show.mkv", "show.en.srt"}},
        {"a change of letter case alone renames on a case-sensitive folder",
         {"show.en.srt"},
         "show.mkv",
         "Show.mkv",
         {{"show.en.srt", "Show.en.srt", ""}},
         {"Show.en.srt", "Show.mkv"}},
        {"only the video's extension changed: nothing to do",
         {"Show.en.srt"},
         "Show.avi",
         "Show.mkv",
         {},
         {"Show.en.srt", "Show.mkv"}},
        {"a longer new name in the same folder renames each subtitle once",
         {"Show.en.srt"},
         "Show.mkv",
         "Show.Part1.mkv",
         {{"Show.en.srt", "Show.Part1.en.srt", ""}},
         {"Show.Part1.en.srt", "Show.Part1.mkv"}},
        {"a lone video takes its subtitle folders along, language from the folder",
         {"Subs/English/2_English.srt", "Subs/French/1.srt", "Subs/notes.txt"},
         "Show.mkv",
         "New.mkv",
         {{"Subs/English/2_English.srt", "New.en.srt", ""}, {"Subs/French/1.srt", "New.fr.srt", ""}},
         {"New.en.srt", "New.fr.srt", "New.mkv", "Subs"}},
        {"beside a second video, a subtitle folder's files not named after the video stay",
         {"Other.mkv", "Subs/English/2_English.srt"},
         "Show.mkv",
         "New.mkv",
         {},
         {"New.mkv", "Other.mkv", "Subs"}},
    };
    for (const SubtitleCase& item : cases) {
        // Adds the row's label to each failure message below, as the line number alone would not
        // tell which row failed.
        SCOPED_TRACE(item.label);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // The fixture takes the fresh folder, and the local object takes the previous one and
        // deletes it at the end of this round. Each row therefore starts empty, and paths built
        // from here on point to the new folder.
        dir_.swap(dir);
        makeFiles(item.files);
        videoMoved(item.newVideo);

        const auto renamed = renameSubtitleSidecars(path(item.newVideo), path(item.oldVideo));
        // Must come before the result is dereferenced. It ends the whole test, so later rows do
        // not run after a planning error.
        ASSERT_TRUE(renamed) << renamed.error().toStdString();
        const auto& result = *renamed;

        EXPECT_EQ(result, outcomes(item.outcomes));
        QStringList after;
        for (const char* name : item.folderAfter) after << QString::fromUtf8(name);
        // Compares the full listing and not just the expected names, so an unexpected leftover or
        // a vanished neighbour also fails the row.
        EXPECT_EQ(folderEntries(dir_.path()), after);
        // Every file still holds its own content, under its old name or its new one.
        for (const SidecarRenameOutcome& outcome : result) {
            // A subtitle that stayed has no target and is looked up under its old path.
            const QString now = outcome.to.value_or(outcome.from);
            // The relative path restores the text that was written at the start, so
            // Subs/English/2_English.srt must be readable as exactly that from New.en.srt.
            EXPECT_EQ(testFileContent(now), QDir(dir_.path()).relativeFilePath(outcome.from).toUtf8())
                << now.toStdString();
        }
        // Covers files the outcomes do not mention, such as Show.nfo, another video's subtitles,
        // or the Film.en.srt that already held the wanted name.
        for (const char* name : item.files) {
            const QString file = path(name);
            // Requires a target as well as a matching source. A subtitle reported as staying does
            // not count as renamed, so its content is checked under its own name too.
            const bool renamed = std::any_of(result.cbegin(), result.cend(),
                                             [&](const SidecarRenameOutcome& o) { return o.from == file && o.to; });
            if (!renamed) {
                EXPECT_EQ(testFileContent(file), QByteArray(name)) << name;
            }
        }
    }
}

// The hook can veto a rename by returning false. Here it refuses Show.en.idx and Show.fr.srt and
// accepts the other two, which splits the .idx/.sub pair and forces the accepted half back.
TEST_F(SubtitleSidecarRenameTest, TheHookHearsEachRenameBeforeItAndARefusedHalfBringsItsPartnerBack) {
    makeFiles({"Show.en.srt", "Show.fr.srt", "Show.en.idx", "Show.en.sub"});
    videoMoved("Film.mkv");
    // Filled by the hook in call order, so it shows both which renames were announced and when.
    std::vector<std::pair<QString, QString>> heard;
    const auto hook = [&](const QString& from, const QString& to) {
        // Nothing has moved yet when the caller is told.
        EXPECT_TRUE(QFileInfo::exists(from));
        // Together with the check above it, this pins the order: announce first, then rename. A
        // caller that records the step in the hook has its record before the disk changes.
        EXPECT_FALSE(QFileInfo::exists(to));
        heard.emplace_back(QFileInfo(from).fileName(), QFileInfo(to).fileName());
        // Accepts only the names ending in en.srt and en.sub. The refusal surfaces in the outcome
        // as "not recorded".
        return from.endsWith(QLatin1String("en.srt")) || from.endsWith(QLatin1String("en.sub"));
    };

    const auto renamed = renameSubtitleSidecars(path("Film.mkv"), path("Show.mkv"), hook);
    ASSERT_TRUE(renamed) << renamed.error().toStdString();
    const auto& result = *renamed;

    const char* notRecorded = "the file could not be renamed: not recorded";
    EXPECT_EQ(result,
              outcomes({{"Show.en.idx", "", notRecorded},
                        {"Show.en.srt", "Film.en.srt", ""},
                        {"Show.en.sub", "", "its partner Show.en.idx could not be renamed, so it stayed with it"},
                        {"Show.fr.srt", "", notRecorded}}));
    // Show.en.sub is still announced although its partner was refused just before it. Its way back
    // is not announced: four subtitles give exactly four calls.
    const std::vector<std::pair<QString, QString>> expected{
        {QStringLiteral("Show.en.idx"), QStringLiteral("Film.en.idx")},
        {QStringLiteral("Show.en.srt"), QStringLiteral("Film.en.srt")},
        {QStringLiteral("Show.en.sub"), QStringLiteral("Film.en.sub")},
        {QStringLiteral("Show.fr.srt"), QStringLiteral("Film.fr.srt")}};
    EXPECT_EQ(heard, expected);
    // Only the accepted subtitle without a partner has a new name; the pair is together again
    // under the old one.
    EXPECT_EQ(folderEntries(dir_.path()),
              QStringList({QStringLiteral("Film.en.srt"), QStringLiteral("Film.mkv"), QStringLiteral("Show.en.idx"),
                           QStringLiteral("Show.en.sub"), QStringLiteral("Show.fr.srt")}));
}

// One run meets two kinds of failure: an I/O error, which leaves that subtitle alone, and a rename
// across volumes, which falls back to copying. The first must not stop the second.
TEST_F(SubtitleSidecarRenameTest, AFailingFileSystemLeavesTheSubtitleWithItsErrorAndAnotherVolumeIsCopied) {
    ScriptedFileCalls calls;
    // The scripted answer is an errno value chosen by the source name. EXDEV is what the system
    // reports for a rename between file systems, so no second volume has to be mounted.
    calls.onRenameNoReplace = [](const QByteArray& from, const QByteArray&) -> std::optional<int> {
        if (from.endsWith("en.srt")) return EIO;
        if (from.endsWith("fr.srt")) return EXDEV;
        return std::nullopt;
    };
    // The scripted calls apply as long as this object lives, so it has to stay in scope until the
    // last check.
    const ScopedFileSystemCalls installed(calls);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("other")));
    makeFiles({"Show.en.srt", "Show.fr.srt"});
    ASSERT_TRUE(writeTestFile(path("other/Film.mkv"), "video"));
    // Has to exist before the rename starts, or the warning looked for below would not be
    // captured.
    const LogCapture log;

    const auto renamed = renameSubtitleSidecars(path("other/Film.mkv"), path("Show.mkv"));
    ASSERT_TRUE(renamed) << renamed.error().toStdString();
    const auto& result = *renamed;

    // Stops the test on any other size, because the checks below index both elements.
    ASSERT_EQ(result.size(), 2U);
    EXPECT_EQ(result[0].from, path("Show.en.srt"));
    EXPECT_FALSE(result[0].to);
    EXPECT_TRUE(result[0].reason.value_or(QString()).startsWith(QLatin1String("the file could not be renamed: ")));
    // The rest of the text comes from the system and can vary, so only its presence is checked,
    // not its wording.
    EXPECT_GT(result[0].reason->size(), QStringLiteral("the file could not be renamed: ").size());
    EXPECT_TRUE(log.contains(
        QStringLiteral("SubtitleSidecarRenameService: %1 → %2: ").arg(path("Show.en.srt"), path("other/Film.en.srt"))));
    // A copied subtitle is reported just like a renamed one, with a target and no reason. Callers
    // cannot tell the two apart from the outcome.
    EXPECT_EQ(result[1], (SidecarRenameOutcome{path("Show.fr.srt"), path("other/Film.fr.srt"), std::nullopt}));
    EXPECT_EQ(testFileContent(path("Show.en.srt")), "Show.en.srt");
    EXPECT_EQ(testFileContent(path("other/Film.fr.srt")), "Show.fr.srt");
    // The exact listing also proves that copying left no temporary file in the target folder.
    EXPECT_EQ(folderEntries(path("other")), QStringList({QStringLiteral("Film.fr.srt"), QStringLiteral("Film.mkv")}));
}

// A folder that cannot be read (here its name is longer than a name may be)
// is an error before anything is journalled or renamed, never "no subtitles".
TEST_F(SubtitleSidecarRenameTest, AnUnreadableOldFolderIsTheErrorAndNothingIsRenamed) {
    makeFiles({"Show.en.srt"});
    videoMoved("Film.mkv");
    // 256 one-byte characters are one more than the 255 that common file systems allow in a name,
    // so listing fails even for a user who may read everything.
    const QString unreadable = path(QString(256, QLatin1Char('x')));
    bool heard = false;
    // The assignment is also the return value: the hook would note the call and accept it, so a
    // rename that got this far would not be held back by a refusal.
    const auto hook = [&](const QString&, const QString&) { return heard = true; };

    const auto result = renameSubtitleSidecars(path("Film.mkv"), unreadable + QStringLiteral("/Show.mkv"), hook);

    ASSERT_FALSE(result);
    // The error leads with the folder that could not be read, so the message tells the user where
    // to look.
    EXPECT_TRUE(result.error().startsWith(unreadable + QStringLiteral(": "))) << result.error().toStdString();
    EXPECT_FALSE(heard);
    EXPECT_EQ(folderEntries(dir_.path()), QStringList({QStringLiteral("Film.mkv"), QStringLiteral("Show.en.srt")}));
}

// On such a folder the new spelling already resolves to the subtitle itself. That must not be
// taken for another file holding the name, which is the case the table covers with two separate
// files.
TEST_F(SubtitleSidecarRenameTest, ACaseOnlyChangeOnACaseInsensitiveFolderTakesTheNewSpelling) {
    ScriptedFileCalls calls;
    calls.caseInsensitive = true;
    const ScopedFileSystemCalls installed(calls);
    makeFiles({"show.en.srt"});
    videoMoved("Show.mkv");

    const auto renamed = renameSubtitleSidecars(path("Show.mkv"), path("show.mkv"));
    ASSERT_TRUE(renamed) << renamed.error().toStdString();
    const auto& result = *renamed;

    EXPECT_EQ(result, outcomes({{"show.en.srt", "Show.en.srt", ""}}));
    // The listing shows the stored spelling. An existence check would pass for either one here.
    EXPECT_EQ(folderEntries(dir_.path()), QStringList({QStringLiteral("Show.en.srt"), QStringLiteral("Show.mkv")}));
}

}  // namespace

namespace {

// Pins both text forms: a rename shows source and target, a skip shows source and reason.
TEST(SidecarRenameOutcomeText, ARenameAndASkipReadAsTheLogShowsThem) {
    EXPECT_EQ(textForm({QStringLiteral("/m/Show.en.srt"), QStringLiteral("/m/New.en.srt"), std::nullopt}),
              QStringLiteral("SidecarRenameOutcome(rename /m/Show.en.srt → /m/New.en.srt)"));
    EXPECT_EQ(textForm({QStringLiteral("/m/Show.srt"), std::nullopt,
                        QStringLiteral("its language is not in the file name, so VLX will not guess one")}),
              QStringLiteral("SidecarRenameOutcome(skip /m/Show.srt: its language is not in the file name, so VLX will "
                             "not guess one)"));
}

// The place depends only on the path below the video's folder. These paths need not exist.
TEST(SidecarRenamePlaces, ASubtitleIsBesideInASubtitleFolderInALanguageFolderOrElsewhere) {
    // The second argument is the folder the subtitle is measured from, not a video file:
    // /m/Show/a.srt lies directly in it and is therefore beside.
    const QString video = QStringLiteral("/m/Show");
    EXPECT_EQ(sidecarPlace(QStringLiteral("/m/Show/a.srt"), video), SidecarPlace::beside);
    EXPECT_EQ(sidecarPlace(QStringLiteral("/m/Show/SUBS/a.srt"), video), SidecarPlace::subtitleFolder);
    EXPECT_EQ(sidecarPlace(QStringLiteral("/m/Show/Subtitles/English/a.srt"), video), SidecarPlace::languageFolder);
    EXPECT_EQ(sidecarPlace(QStringLiteral("/m/Show/Extras/a.srt"), video), SidecarPlace::elsewhere);
    // Only one level below a subtitle folder counts as a language folder. Another level down is
    // elsewhere, and so is a Subs folder under a different parent, as the next check shows.
    EXPECT_EQ(sidecarPlace(QStringLiteral("/m/Show/Subs/English/Deeper/a.srt"), video), SidecarPlace::elsewhere);
    EXPECT_EQ(sidecarPlace(QStringLiteral("/m/Other/Subs/a.srt"), video), SidecarPlace::elsewhere);
}

}  // namespace

// The whole trimmed segment has to be one of the words: "\tsub" passes, while "subsx" and
// "sub.srt" fail although they begin with one. A blank name trims to nothing and fails as well.
TEST(SubtitleFolderSegment, OnlyTheThreeWordsCountLetterCaseAndSurroundingSpaceAside) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"subs", true},  {"Subs", true},     {"SUBTITLES", true},    {" subtitles ", true},
        {"\tsub", true}, {"sub.srt", false}, {"xsubs", false},       {"subsx", false},
        {"s", false},    {"", false},        {"Show.S01E01", false}, {"  ", false},
    };
    for (const auto& [name, segment] : cases)
        EXPECT_EQ(isSubtitleFolderSegment(QString::fromUtf8(name)), segment) << name;
}
