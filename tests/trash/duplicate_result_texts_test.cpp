// What the user reads when a duplicate delete request ends: the lines under
// the title and the notice with its kept and unrecorded copies.
#include "app/trash/duplicates/duplicate_result_texts.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// Every name gets the same reason, and the order of the names is kept. Tests that need two
// different reasons append the odd one by hand after this call.
std::vector<DuplicateCopyNote> notes(const QStringList& names, const QString& reason) {
    std::vector<DuplicateCopyNote> made;
    for (const QString& name : names) made.push_back({name, reason});
    return made;
}

// Numbering starts at 1, so groupMessages(3) equals the first three entries of groupMessages(5).
// The cases below use that to spell out which messages survive when a long list is cut.
QStringList groupMessages(int count) {
    QStringList messages;
    for (int i = 1; i <= count; ++i)
        messages << u"Kept every copy of Film %1: the copy it would keep is no longer there."_s.arg(i);
    return messages;
}

TEST(DuplicateResultTexts, CountsAndNamesReadInTheirPluralForms) {
    EXPECT_EQ(countWithNoun(1, u"copy"_s, u"copies"_s), u"1 copy"_s);
    // Zero takes the plural form; only a count of exactly 1 is expected to read as singular here.
    EXPECT_EQ(countWithNoun(0, u"copy"_s, u"copies"_s), u"0 copies"_s);
    // Without a third argument the plural is the noun with an s added, so a word such as copy has
    // to bring its own plural.
    EXPECT_EQ(countWithNoun(2, u"file"_s), u"2 files"_s);
    EXPECT_EQ(namesPreview(notes({u"a.mkv"_s}, u"x"_s)), u"a.mkv"_s);
    EXPECT_EQ(namesPreview(notes({u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s}, u"x"_s)), u"a.mkv, b.mkv, c.mkv"_s);
    // At most three names are spelled out: of five, a, b and c are shown and the other 5 - 3 = 2
    // are only counted. The case above shows that exactly three names get no such tail.
    EXPECT_EQ(namesPreview(notes({u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, u"x"_s)), u"a, b, c and 2 more"_s);
}

// Each result sets only the fields its case is about and leaves the others at their defaults, so
// an unexpected line can be traced to one of those few fields. The whole list is compared, which
// makes the order of the lines part of what is checked.
TEST(DuplicateResultTexts, LinesTellWhatHappenedToEachKindOfCopy) {
    struct Case {
        const char* name;
        DuplicateDeleteResult result;
        QStringList lines;
    };
    // Two trashed copies ask for "Put them back", while the later cases with a single one ask for
    // "Put it back". The file already gone is not counted among the two.
    DuplicateDeleteResult twoTrashedOneGone;
    twoTrashedOneGone.trashed = 2;
    twoTrashedOneGone.alreadyGone = 1;
    DuplicateDeleteResult oneDeleted;
    oneDeleted.deletedPermanently = 1;
    // Trashed and permanently deleted copies together get a counted line each. Where just one of
    // these kinds is set and nothing was already gone, as in oneDeleted and stopped, no counted
    // line is expected.
    DuplicateDeleteResult mixed;
    mixed.trashed = 1;
    mixed.deletedPermanently = 2;
    mixed.subtitlesSaved = 1;
    // A set error adds the line about stopping early, yet the copy already trashed still gets its
    // way back. The error text itself is not among the lines; a later test finds it in the
    // notice's detail.
    DuplicateDeleteResult stopped;
    stopped.error = u"database is locked"_s;
    stopped.trashed = 1;
    DuplicateDeleteResult leftAlone;
    leftAlone.leftAsIntentional = 2;
    DuplicateDeleteResult fiveGroupsKept;
    fiveGroupsKept.groupMessages = groupMessages(5);
    fiveGroupsKept.keptWhole = 5;
    // Here keptWhole stays unset, unlike in the case of five, and the closing line is still
    // expected. Its number follows the messages: 4 - 3 shown leaves "1 more group", 5 - 3 leaves
    // "2 more groups".
    DuplicateDeleteResult fourGroupsKept;
    fourGroupsKept.groupMessages = groupMessages(4);
    // The unreachable text is expected word for word as the result carries it. The unrecorded copy
    // is counted in its own line without its name or reason, which belong to the notice.
    DuplicateDeleteResult unreachableAndUnrecorded;
    unreachableAndUnrecorded.unreachable = 1;
    unreachableAndUnrecorded.unreachableText =
        u"1 copy in /mnt/usb was not touched because the drive is not connected."_s;
    unreachableAndUnrecorded.trashed = 1;
    unreachableAndUnrecorded.notFullyRecorded = notes({u"a.mkv"_s}, u"it went to the trash, but ..."_s);
    const std::vector<Case> cases{
        {"two in the trash and one already gone",
         twoTrashedOneGone,
         {u"2 copies went to the trash."_s, u"Put them back from Cleanup → Trash or the Track Record."_s,
          u"1 file was already gone from disk, so only the library entry was removed."_s}},
        {"one deleted with the trash off", oneDeleted, {u"The trash is turned off, so it cannot be put back."_s}},
        {"trash and permanent deletes together",
         mixed,
         {u"1 copy went to the trash."_s, u"Put it back from Cleanup → Trash or the Track Record."_s,
          u"2 copies were deleted permanently: the trash is turned off."_s,
          u"Saved 1 subtitle beside the kept copies."_s}},
        {"a run that stopped",
         stopped,
         {u"The delete stopped before the end. Copies it had not reached are untouched."_s,
          u"Put it back from Cleanup → Trash or the Track Record."_s}},
        {"copies left alone", leftAlone, {u"Left 2 copies alone: the group is marked as intentional."_s}},
        {"five groups kept whole",
         fiveGroupsKept,
         {groupMessages(3) << u"And 2 more groups kept whole, each because the copy it would keep is not there."_s}},
        {"four groups kept whole",
         fourGroupsKept,
         {groupMessages(3) << u"And 1 more group kept whole, each because the copy it would keep is not there."_s}},
        {"unreachable folder and an unrecorded copy",
         unreachableAndUnrecorded,
         {u"Put it back from Cleanup → Trash or the Track Record."_s,
          u"1 copy in /mnt/usb was not touched because the drive is not connected."_s,
          u"1 copy left the disk, but VLX could not finish recording it."_s}},
        {"nothing at all", DuplicateDeleteResult{}, {}},
    };
    // The case name is attached to any failure, and EXPECT rather than ASSERT lets the remaining
    // cases run after one has failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resultLines(c.result), c.lines);
    }
}

// Severity depends on both sides of the outcome: copies removed and none kept is a success, some
// removed and some kept a warning, none removed and some kept or unreachable an error. The time
// follows the need to read: 45 seconds when something was kept or out of reach, 5 otherwise.
TEST(DuplicateResultTexts, NoticeSeverityAndTimeFollowWhatWasRemovedAndKept) {
    struct Case {
        const char* name;
        DuplicateDeleteResult result;
        DuplicateResultSeverity severity;
        int seconds;
    };
    DuplicateDeleteResult removedOnly;
    removedOnly.trashed = 2;
    removedOnly.alreadyGone = 1;
    DuplicateDeleteResult everyCopyKept;
    everyCopyKept.keptWhole = 3;
    everyCopyKept.groupMessages = groupMessages(1);
    DuplicateDeleteResult removedAndKept;
    removedAndKept.trashed = 1;
    removedAndKept.keptCopies = notes({u"b.mkv"_s}, u"the copies differ inside"_s);
    DuplicateDeleteResult onlyUnreachable;
    onlyUnreachable.unreachable = 1;
    // Copies left alone on purpose are the exception: nothing was removed, but that is a warning
    // and not an error, and it stays for the short time.
    DuplicateDeleteResult leftAlone;
    leftAlone.leftAsIntentional = 2;
    const std::vector<Case> cases{
        {"removed without details", removedOnly, DuplicateResultSeverity::success, 5},
        {"every copy kept by its group", everyCopyKept, DuplicateResultSeverity::error, 45},
        {"removed some, kept one", removedAndKept, DuplicateResultSeverity::warning, 45},
        {"only an unreachable copy", onlyUnreachable, DuplicateResultSeverity::error, 45},
        {"only copies left alone", leftAlone, DuplicateResultSeverity::warning, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuplicateResultNotice notice = duplicateResultNotice(c.result);
        EXPECT_FALSE(notice.refusal);
        // Title and lines are compared with the functions that make them, not with literal text. A
        // change of wording therefore has to be made in one place, and the notice must not build a
        // variant of its own.
        EXPECT_EQ(notice.title, resultTitle(c.result));
        EXPECT_EQ(notice.lines, resultLines(c.result));
        EXPECT_EQ(notice.severity, c.severity);
        EXPECT_EQ(notice.seconds, c.seconds);
    }
}

// Kept and unrecorded copies fill separate pairs of names and reasons, so f.mkv must not raise the
// count of kept copies.
TEST(DuplicateResultTexts, NoticeNamesKeptAndUnrecordedCopiesWithTheirReasons) {
    DuplicateDeleteResult result;
    result.trashed = 1;
    // Four copies share a reason and a fifth has its own. The names give three plus 5 - 3 = 2
    // more, and the reasons are grouped: "4 ×" before the shared one, no count before the one that
    // occurs once.
    result.keptCopies = notes({u"a.mkv"_s, u"b.mkv"_s, u"c.mkv"_s, u"d.mkv"_s}, u"the copies differ inside"_s);
    result.keptCopies.push_back({u"e.mkv"_s, u"it could not be deleted (Permission denied)"_s});
    result.notFullyRecorded = notes({u"f.mkv"_s}, u"it went to the trash, but the audit log could not record it"_s);
    // An error alone does not make the notice an error: one copy was trashed, so the severity
    // stays at warning and the text goes to the detail.
    result.error = u"disk I/O error"_s;

    const DuplicateResultNotice notice = duplicateResultNotice(result);
    EXPECT_EQ(notice.keptLine, u"Kept a.mkv, b.mkv, c.mkv and 2 more:"_s);
    EXPECT_EQ(notice.keptReasons, u"4 × the copies differ inside · it could not be deleted (Permission denied)"_s);
    EXPECT_EQ(notice.notRecordedLine, u"Not fully recorded: f.mkv"_s);
    EXPECT_EQ(notice.notRecordedReasons, u"it went to the trash, but the audit log could not record it"_s);
    EXPECT_EQ(notice.detail, u"disk I/O error"_s);
    EXPECT_EQ(notice.severity, DuplicateResultSeverity::warning);
}

// A refusal replaces the usual lines with a single next step and stays for 8 seconds. Each case
// sets one flag, so it shows which flag leads to which advice.
TEST(DuplicateResultTexts, RefusalsAreErrorNoticesWithTheirNextStep) {
    struct Case {
        const char* name;
        DuplicateDeleteResult result;
        QString followUp;
        QString detail;
    };
    DuplicateDeleteResult wrong;
    wrong.wrongCredential = true;
    // Of the three refusals only this one carries an error text, which has to reach the detail;
    // the other two expect an empty detail.
    DuplicateDeleteResult failed;
    failed.credentialCheckFailed = true;
    failed.error = u"the key store is locked"_s;
    DuplicateDeleteResult running;
    running.alreadyRunning = true;
    const std::vector<Case> cases{
        {"wrong credential", wrong, u"Nothing was deleted. Use the PIN or password you unlock VLX with."_s, u""_s},
        {"check failed", failed, u"Nothing was deleted. Try again; if it keeps happening, restart VLX."_s,
         u"the key store is locked"_s},
        {"already running", running, u"Nothing new was started. The Processing panel shows where they are."_s, u""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DuplicateResultNotice notice = duplicateResultNotice(c.result);
        EXPECT_TRUE(notice.refusal);
        EXPECT_EQ(notice.title, resultTitle(c.result));
        EXPECT_EQ(notice.lines, QStringList{c.followUp});
        EXPECT_EQ(notice.detail, c.detail);
        EXPECT_EQ(notice.severity, DuplicateResultSeverity::error);
        EXPECT_EQ(notice.seconds, 8);
    }
}

}  // namespace
}  // namespace vlx
