// The words of the preserved-originals screens: counts, ages, the questions
// before a restore or delete, batch results and the retention prompt.
#include "app/trash/originals/preserved_originals_texts.h"

#include "tests/catalog/qt_printing.h"

#include <gtest/gtest.h>

namespace vlx {
namespace {

using namespace Qt::StringLiterals;

// The defaults describe one film kept beside its folder; the dialog tests below expect "A.mkv" and
// both of these paths in their texts. Pass paths and the keep flag only where a test depends on
// them.
PreservedOriginal row(const QString& feature, const QString& preserved = u"/media/Films/_originals/A.mkv"_s,
                      const QString& original = u"/media/Films/A.mkv"_s, bool keep = false) {
    PreservedOriginal r;
    r.sourceFeature = feature;
    r.preservedPath = preserved;
    r.originalPath = original;
    r.userMarkedKeep = keep;
    return r;
}

// Features appear in the order in which their first row does, not by name or by count, so the text
// follows the order of the list it is given.
TEST(PreservedOriginalsTexts, CountTextSplitsByFeatureInOrderOfFirstRow) {
    struct Case {
        std::vector<PreservedOriginal> rows;
        const char* text;
    };
    // An empty list gives the total alone, without the dash and the split. In the last case
    // audio_normalization comes first because its row does, and its two rows are added up although
    // another feature stands between them.
    const Case cases[] = {
        {{}, "0 preserved original(s)"},
        {{row(u"manual_rename"_s)}, "1 preserved original(s) — manual_rename: 1"},
        {{row(u"transcoder"_s), row(u"transcoder"_s), row(u"manual_rename"_s)},
         "3 preserved original(s) — transcoder: 2 • manual_rename: 1"},
        {{row(u"audio_normalization"_s), row(u"transcoder"_s), row(u"audio_normalization"_s)},
         "3 preserved original(s) — audio_normalization: 2 • transcoder: 1"},
    };
    // The expected texts hold a dash and a bullet outside ASCII, so they have to be decoded as
    // UTF-8.
    for (const Case& c : cases) EXPECT_EQ(preservedCountText(c.rows), QString::fromUtf8(c.text));
}

// Each unit is rounded down, and hours run on past 24 so that a file from yesterday still shows a
// finer age than "1d".
TEST(PreservedOriginalsTexts, AgeCountsHoursUntilTwoFullDays) {
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0));
    struct Case {
        qint64 minutesAgo;
        const char* text;
    };
    // 47 hours and 59 minutes still read as "47h ago"; days begin at exactly 48 hours. Ten days
    // and five minutes drop the five minutes.
    const Case cases[] = {
        {0, "0m ago"},
        {59, "59m ago"},
        {60, "1h ago"},
        {47 * 60, "47h ago"},
        {47 * 60 + 59, "47h ago"},
        {48 * 60, "2d ago"},
        {10 * 24 * 60 + 5, "10d ago"},
        {-30, "0m ago"},  // a clock set back never reads as a negative age
    };
    for (const Case& c : cases) {
        // The minutes are subtracted from a fixed "now", so the result does not depend on the
        // clock; -30 gives a time half an hour in the future.
        EXPECT_EQ(preservedAgeText(now.addSecs(-60 * c.minutesAgo), now), QString::fromUtf8(c.text)) << c.minutesAgo;
    }
}

TEST(PreservedOriginalsTexts, SingleRowQuestionsFollowTheTrashSetting) {
    const PreservedOriginal r = row(u"transcoder"_s);
    const ConfirmationText restoreOn = restoreOneConfirmation(r, true);
    EXPECT_EQ(restoreOn.title, u"Restore preserved original?"_s);
    EXPECT_EQ(restoreOn.confirm, u"Restore"_s);
    // The whole body is compared, because it tells the user what happens to a file already at the
    // target, and that has to match the trash setting.
    EXPECT_EQ(restoreOn.body,
              u"This puts the preserved copy:\n\n/media/Films/_originals/A.mkv\n\nback at:\n\n/media/Films/A.mkv\n\n"
              "A file already there moves to the VLX trash, and Undo in Track Record puts it back. The preserved copy "
              "leaves this list. A converted copy with a different name is not touched."_s);
    // With the trash off the replaced file cannot come back, so the warning has to say so; only
    // this sentence is checked here.
    EXPECT_TRUE(restoreOneConfirmation(r, false).body.contains(
        u"A file already there is deleted for good, because the trash is turned off. "_s));

    // The 14 is the number of days the trash keeps a file, and it appears in the body only when
    // the trash is on.
    const ConfirmationText deleteOn = deleteOneConfirmation(r, true, 14);
    EXPECT_EQ(deleteOn.title, u"Move file to the trash?"_s);
    EXPECT_EQ(deleteOn.confirm, u"Move to trash"_s);
    EXPECT_EQ(deleteOn.body,
              u"\"A.mkv\" moves to the VLX trash in its library folder and stays there for 14 days. Undo in Track "
              "Record puts it back before then. It leaves this list. The current file at /media/Films/A.mkv is not "
              "affected."_s);
    // The same 14 is passed, but the opening now speaks of deletion for good, since there is no
    // trash for the file to wait in.
    const ConfirmationText deleteOff = deleteOneConfirmation(r, false, 14);
    EXPECT_EQ(deleteOff.title, u"Delete file permanently?"_s);
    EXPECT_EQ(deleteOff.confirm, u"Delete permanently"_s);
    EXPECT_TRUE(deleteOff.body.startsWith(
        u"\"A.mkv\" will be deleted for good, because the trash is turned off in Settings → Storage & Backups. "_s));
}

TEST(PreservedOriginalsTexts, SelectionQuestionsCountTheRows) {
    struct Case {
        ConfirmationText text;
        const char* title;
        const char* confirm;
    };
    // For a deletion the flag chooses between moving to the trash and deleting permanently, and
    // the count chooses singular or plural. The restore button repeats the count, while the delete
    // button does not.
    const Case cases[] = {
        {deleteSelectedConfirmation(1, true), "Move 1 preserved original to the trash?", "Move to the trash"},
        {deleteSelectedConfirmation(3, false), "Delete 3 preserved originals permanently?", "Delete permanently"},
        {restoreSelectedConfirmation(1, true), "Restore 1 file?", "Restore 1 file"},
        {restoreSelectedConfirmation(2, false), "Restore 2 files?", "Restore 2 files"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text.title, QString::fromUtf8(c.title));
        EXPECT_EQ(c.text.confirm, QString::fromUtf8(c.confirm));
    }
    // The prompt for several rows gives their number, the one for a single row gives the file name
    // without its folder.
    EXPECT_EQ(deleteSelectedCredential(2).message, u"Enter your PIN or password to delete 2 preserved originals."_s);
    EXPECT_EQ(deleteOneCredential(row(u"transcoder"_s)).message, u"Enter your PIN or password to delete A.mkv."_s);
    EXPECT_EQ(restoreOneCredential(row(u"transcoder"_s)).refusalTitle, u"Nothing was restored"_s);
}

TEST(PreservedOriginalsTexts, KeepActionKeepsAMixedSelectionForever) {
    // The result is the flag to set on the whole selection. One row without the mark is enough for
    // true, so a mixed selection ends up kept; only when all rows have the mark does the action
    // take it away.
    EXPECT_TRUE(keepFlagForSelection({row(u"t"_s, u"/a"_s, u"/b"_s, true), row(u"t"_s, u"/c"_s, u"/d"_s, false)}));
    EXPECT_FALSE(keepFlagForSelection({row(u"t"_s, u"/a"_s, u"/b"_s, true)}));
    // The labels take the flag that is about to be set, not the one the rows have now: true offers
    // to keep, false offers to drop.
    EXPECT_EQ(keepSelectionLabel(true), u"Keep forever"_s);
    EXPECT_EQ(keepSelectionLabel(false), u"Drop keep forever"_s);
    EXPECT_EQ(keepBatchLabel(1, true), u"Keeping 1 file forever"_s);
    EXPECT_EQ(keepBatchLabel(2, false), u"Dropping keep-forever on 2 files"_s);
    EXPECT_EQ(deleteBatchLabel(2), u"Deleting 2 files from preserved originals"_s);
}

TEST(PreservedOriginalsTexts, BatchResultSaysHowManyFailedOutOfAll) {
    struct Case {
        int done;
        int failed;
        bool success;
        const char* title;
        const char* followUp;
    };
    // The total is done plus failed, so one of each reads "1 of 2". When nothing was done the
    // follow-up leaves out "Deleted 0." and says only that the files stayed; without failures it
    // is empty.
    const Case cases[] = {
        {3, 0, true, "Deleted 3 files", ""},
        {1, 0, true, "Deleted 1 file", ""},
        {1, 1, false, "1 of 2 files could not be deleted", "Deleted 1. The rest were left where they are."},
        {0, 1, false, "1 of 1 files could not be deleted", "They were left where they are."},
    };
    for (const Case& c : cases) {
        // The verb is passed twice because it stands in the middle of the failure title but starts
        // the other sentences with a capital.
        const BatchResultNotice notice = batchResultNotice(c.done, c.failed, u"deleted"_s, u"Deleted"_s);
        EXPECT_EQ(notice.success, c.success);
        EXPECT_EQ(notice.title, QString::fromUtf8(c.title));
        EXPECT_EQ(notice.followUp, QString::fromUtf8(c.followUp));
    }
    EXPECT_EQ(notRecordedTitle(1), u"1 file moved to the trash without a Track Record entry"_s);
    EXPECT_EQ(notRecordedTitle(3), u"3 files moved to the trash without a Track Record entry"_s);
    EXPECT_EQ(keptAsideTitle(2), u"2 files that a restore replaced could not go to the trash"_s);
    // The flag adds the words about the list on screen. With it unset, only the number of
    // registered files is given.
    EXPECT_EQ(scanCompleteText(0, true), u"No new preserved originals found. The list is up to date."_s);
    EXPECT_EQ(scanCompleteText(2, false), u"Registered 2 file(s) found in _originals/ folders."_s);
    EXPECT_EQ(scanCompleteText(2, true),
              u"Registered 2 file(s) found in _originals/ folders. They will appear in the list above."_s);
}

TEST(PreservedOriginalsTexts, PurgeSummaryCountsTheCopiesAndSaysWhereTheyWent) {
    // The flag says whether the purge used the trash, and Undo is mentioned only in that case,
    // because a file deleted for good cannot be put back.
    EXPECT_EQ(purgedOriginalsSummary(3, true),
              u"3 originals past the retention set in Settings → Storage & Backups moved to the trash. Undo in "
              u"Track Record puts one back."_s);
    EXPECT_EQ(purgedOriginalsSummary(1, false),
              u"1 original past the retention set in Settings → Storage & Backups deleted, because the trash is "
              u"turned off."_s);
}

TEST(PreservedOriginalsTexts, PromptNamesTheFeatureAndAsksTheLockOnlyForDays) {
    struct Case {
        const char* feature;
        const char* phrase;
    };
    // The listed features each have their own word in the prompt; a name that is not listed falls
    // back to "operation" instead of showing its internal key.
    const Case cases[] = {{"transcoder", "transcode"},
                          {"audio_normalization", "audio normalization"},
                          {"manual_rename", "rename"},
                          {"subtitles", "operation"}};
    for (const Case& c : cases) {
        EXPECT_EQ(retentionPromptText(QString::fromUtf8(c.feature)),
                  u"VLX just preserved the original file from your "_s + QString::fromUtf8(c.phrase) +
                      u" so you can roll back if anything went wrong. How long should preserved originals stick "
                      "around before they're auto-deleted?"_s);
    }
    EXPECT_EQ(retentionPromptCredential(retentionChoiceText(RetentionPromptChoice::thirtyDays)).message,
              u"Deleting originals automatically after 30 days needs your PIN or password."_s);
    // Keeping for good is an absent number of days rather than 0, so callers must check before
    // they use the value.
    EXPECT_FALSE(retentionChoiceText(RetentionPromptChoice::forever).days.has_value());
    EXPECT_EQ(retentionChoiceText(RetentionPromptChoice::ninetyDays).days, 90);

    struct Change {
        int from;
        int to;
        bool asks;
    };
    // Going from -1 to 30 or to 0 asks for the credential, while 30 to 60, 30 to -1 and no change
    // do not. 0 is therefore not treated like -1 here.
    const Change changes[] = {{-1, 30, true}, {-1, 0, true}, {30, 60, false}, {30, -1, false}, {-1, -1, false}};
    for (const Change& c : changes) {
        EXPECT_EQ(retentionChangeNeedsCredential(c.from, c.to), c.asks) << c.from << " → " << c.to;
    }
}

TEST(PreservedOriginalsTexts, PromptGoesToTheFirstUnansweredFeatureThatHasOriginals) {
    const QStringList features = {u"transcoder"_s, u"audio_normalization"_s, u"manual_rename"_s};
    struct Case {
        QStringList answered;
        QStringList withRows;
        std::optional<QString> expected;
    };
    // The order of the features list decides, not the order of the rows: with rows for
    // audio_normalization and transcoder, transcoder is asked about first. Once it is answered,
    // audio_normalization is next.
    const Case cases[] = {
        {{}, {}, std::nullopt},
        {{}, {u"manual_rename"_s}, u"manual_rename"_s},
        {{}, {u"audio_normalization"_s, u"transcoder"_s}, u"transcoder"_s},
        {{u"transcoder"_s}, {u"audio_normalization"_s, u"transcoder"_s}, u"audio_normalization"_s},
        {features, features, std::nullopt},
    };
    for (const Case& c : cases) {
        QStringList asked;
        // The first callback says whether a feature was answered, the second whether it has
        // originals. The second also notes each name it gets, so the loop below can check the
        // order of the two.
        const auto found = firstPromptableFeature(
            features, [&](const QString& f) { return c.answered.contains(f); },
            [&](const QString& f) {
                asked << f;
                return c.withRows.contains(f);
            });
        EXPECT_EQ(found, c.expected);
        // Looking for rows means a database query, so it must not be spent on a feature that has
        // been answered already.
        for (const QString& f : asked)
            EXPECT_FALSE(c.answered.contains(f)) << "asked the table for " << f.toStdString();
    }
}

}  // namespace
}  // namespace vlx
