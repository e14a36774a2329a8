// What the Audio quality page lists: grades, counts, findings, the filter and
// the orders, and its empty and progress texts.
#include "app/media/audio/audio_issue_rows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace vlx;

// Builds reports in memory, turns them into rows and checks what the page would show, without a
// database or FFmpeg. The severity is passed in and not graded from the gap and swing, so a test
// can combine any of them. The same severity and time go into both the encoded document and the
// report's own fields, because a row takes its finding from the first and can fall back on the
// second. The name passed must be a known severity, since the lookup's result is dereferenced
// unchecked.
AudioBalanceReport issueReport(const char* path, const char* severity, double gap, double range, int minutesAgo) {
    AudioBalanceReportDocument document;
    document.integratedLufs = -20;
    document.loudnessRange = range;
    // The rest of the mix at -20 dB with the voice band `gap` dB under it.
    document.speechBandVolumeDb = -20 - gap;
    // Volumes add as power, not as decibels. With a gap of 10 the band is at -30 dB, and 0.01 +
    // 0.001 = 0.011 gives -19.6 dB overall; taking the band out again returns exactly the gap
    // asked for.
    document.overallVolumeDb = 10 * std::log10(std::pow(10.0, -2.0) + std::pow(10.0, document.speechBandVolumeDb / 10));
    document.severity = *audioBalanceSeverityFromName(QString::fromLatin1(severity));
    document.measuredAt = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
    AudioBalanceReport report;
    report.audioPath = QString::fromLatin1(path);
    report.reportJson = encodeAudioBalanceReport(document);
    report.severity = QString::fromLatin1(severity);
    report.measuredAt = document.measuredAt;
    return report;
}

QStringList namesOf(const std::vector<AudioIssueRow>& rows) {
    QStringList names;
    for (const AudioIssueRow& row : rows) names << row.displayName();
    return names;
}

TEST(AudioIssueRows, WorstFirstPutsSevereAheadThenTheHigherScore) {
    // The input order matches none of the expected worst-first results. gap4 has the smaller gap
    // but twice the swing of gap6 (20 against 10) and must still rank higher, so the score weighs
    // both values.
    const auto rows = audioIssueRows({
        issueReport("/tv/B/gap6.mkv", "strong", 6, 10, 1),
        issueReport("/tv/A/gap4.mkv", "strong", 4, 20, 2),
        issueReport("/films/mild.mkv", "mild", 5, 0, 3),
        issueReport("/films/worst.mkv", "severe", 13, 23, 4),
    });
    // The strong filter takes in severe rows as well, and severity goes before score.
    EXPECT_EQ(namesOf(shownIssueRows(rows, IssueGrade::strong, {}, IssueSort::worst)),
              (QStringList{QStringLiteral("worst.mkv"), QStringLiteral("gap4.mkv"), QStringLiteral("gap6.mkv")}));
    EXPECT_EQ(namesOf(shownIssueRows(rows, IssueGrade::mild, {}, IssueSort::worst)),
              QStringList{QStringLiteral("mild.mkv")});
    // The search text is trimmed, ignores case and may span a folder separator: " TV/a " finds
    // /tv/A/gap4.mkv but not /tv/B.
    EXPECT_EQ(namesOf(shownIssueRows(rows, IssueGrade::all, QStringLiteral(" TV/a "), IssueSort::name)),
              QStringList{QStringLiteral("gap4.mkv")});
    // Folders sort by their own name, A, B, films; sorting by full path would put /films before
    // /tv.
    EXPECT_EQ(namesOf(shownIssueRows(rows, IssueGrade::all, {}, IssueSort::folder)),
              (QStringList{QStringLiteral("gap4.mkv"), QStringLiteral("gap6.mkv"), QStringLiteral("mild.mkv"),
                           QStringLiteral("worst.mkv")}));
    EXPECT_EQ(namesOf(shownIssueRows(rows, IssueGrade::all, {}, IssueSort::newest)).first(),
              QStringLiteral("gap6.mkv"));
    const IssueCounts counts = issueCounts(rows);
    // Two strong rows and the severe one, matching what the strong filter lists.
    EXPECT_EQ(counts.strong, 3);
    EXPECT_EQ(counts.mild, 1);
    EXPECT_EQ(counts.all, 4);
}

TEST(AudioIssueRows, TheFindingNamesGapAndSwingOrTheGrade) {
    const auto rows = audioIssueRows(
        {issueReport("/a/gap.mkv", "strong", 9.54, 14, 0), issueReport("/a/loud-speech.mkv", "mild", -3, 0, 0)});
    // Values are rounded to one decimal and always show it: 9.54 becomes 9.5 and 14 becomes 14.0.
    EXPECT_EQ(
        rows[0].finding(),
        QStringLiteral("dialogue sits 9.5 dB under the rest of the mix; loudness swings 14.0 dB across the file."));
    EXPECT_EQ(rows[0].folderLabel(), QStringLiteral("a"));
    // A gap of -3 means the voice band is louder than the rest, and the swing is 0, so there is
    // nothing to name and the text falls back to the grade.
    EXPECT_EQ(rows[1].finding(), QStringLiteral("Flagged as mild."));
    AudioBalanceReport unreadable = issueReport("/a/x.mkv", "severe", 1, 1, 0);
    // Only the JSON is damaged. The row is still listed, and its grade and rank come from the
    // report's separate severity field.
    unreadable.reportJson = QStringLiteral("{broken");
    const auto broken = audioIssueRows({unreadable});
    EXPECT_FALSE(broken[0].document);
    EXPECT_EQ(broken[0].finding(), QStringLiteral("Flagged as severe."));
    EXPECT_EQ(broken[0].severityRank(), 3);
}

// A folder the library stored in other letters than the disk keeps is
// labelled as the disk spells it, once learned; a link to a folder of another
// name keeps the stored name.
TEST(AudioIssueRows, FoldersAreLabelledInTheirOnDiskLetterCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Films")));
    // The link gives one folder a second spelling, which needs a file system that tells FILMS from
    // Films; on any other the link could not be created and the test stops here.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Films")), dir.filePath(QStringLiteral("FILMS"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("Films")), dir.filePath(QStringLiteral("Movies"))));
    const QString stored = dir.filePath(QStringLiteral("FILMS"));
    const OnDiskFolderNames names = readOnDiskFolderNames(
        {stored, dir.filePath(QStringLiteral("Movies")), dir.filePath(QStringLiteral("Films")),
         dir.filePath(QStringLiteral("Gone"))},
        {});
    // One entry remains of four folders. FILMS leads to Films, which differs in case alone, and
    // both share the same lower-case key. Movies leads to a name that differs in more than case,
    // and Gone does not exist, so neither adds anything.
    EXPECT_EQ(names, (OnDiskFolderNames{{stored.toLower(), QStringLiteral("Films")}}));

    // The buffers behind qPrintable last until the end of this statement, and issueReport copies
    // the path before then.
    const auto rows = audioIssueRows(
        {issueReport(qPrintable(stored + QStringLiteral("/heat.mkv")), "strong", 9, 0, 0),
         issueReport(qPrintable(dir.filePath(QStringLiteral("Movies/ran.mkv"))), "strong", 9, 0, 0)},
        names);
    EXPECT_EQ(rows[0].folderLabel(), QStringLiteral("Films"));
    EXPECT_EQ(rows[1].folderLabel(), QStringLiteral("Movies"));
    // Without the learned names the label is the stored spelling, even though the folder is still
    // on disk.
    EXPECT_EQ(audioIssueRows({rows[0].report})[0].folderLabel(), QStringLiteral("FILMS"));
}

TEST(AudioIssueRows, EmptyAndProgressTextsFollowTheState) {
    // A search text takes precedence over the grade: the same ignored grade without one gives its
    // own message on the next check.
    EXPECT_EQ(issueEmptyText(QStringLiteral("heat"), IssueGrade::ignored, true, false),
              QStringLiteral("No file here matches \"heat\"."));
    EXPECT_TRUE(issueEmptyText({}, IssueGrade::ignored, false, false).startsWith(QStringLiteral("Nothing ignored.")));
    EXPECT_TRUE(issueEmptyText({}, IssueGrade::strong, true, false).startsWith(QStringLiteral("Nothing bad enough")));
    EXPECT_EQ(issueEmptyText({}, IssueGrade::mild, true, false), QStringLiteral("Nothing in this grade."));
    EXPECT_TRUE(issueEmptyText({}, IssueGrade::strong, false, true).startsWith(QStringLiteral("Nothing flagged yet.")));
    EXPECT_TRUE(
        issueEmptyText({}, IssueGrade::strong, false, false).startsWith(QStringLiteral("Nothing flagged. Either")));

    // A fresh state has not run, so the text explains when a run happens instead of showing zero
    // counts.
    AudioBalanceBatchState state;
    EXPECT_EQ(issueProgressText(state),
              QStringLiteral("Runs on its own after a library scan. Sensitivity is in Settings → Library."));
    state.status = AudioBalanceBatchStatus::running;
    // While running, a total of 0 means the files are not counted yet; "0 of 0" is never shown.
    EXPECT_EQ(issueProgressText(state), QStringLiteral("starting…"));
    state.total = 10;
    state.done = 4;
    state.flagged = 2;
    EXPECT_EQ(issueProgressText(state), QStringLiteral("4 of 10 · 2 flagged so far"));
    state.status = AudioBalanceBatchStatus::completed;
    state.failed = 1;
    // The finished text counts the 4 files done, not the total of 10, and the unreadable part
    // appears only when something failed.
    EXPECT_EQ(issueProgressText(state), QStringLiteral("4 checked · 2 flagged · 1 unreadable"));
    // A run that flagged nothing says so, whatever earlier runs left in the list.
    state.flagged = 0;
    state.failed = 0;
    EXPECT_EQ(issueProgressText(state), QStringLiteral("4 checked · 0 flagged"));
}

}  // namespace
