/*
 * Builds the wording for preserved originals: counts, ages, questions before a restore or delete,
 * credential prompts, batch labels, result notices and the retention prompt. The code reads no
 * disk, database or settings itself, so callers pass in the rows, the counts, the current time and
 * whether the trash is on. A few small decisions sit beside the texts: which keep flag a selection
 * gets, which feature to ask about first and when a retention change needs a credential. Texts
 * that depend on the trash have two variants, and the caller's flag must match what will really
 * happen to the files.
 */
#include "app/trash/originals/preserved_originals_texts.h"

#include "app/file_changes/path_parts.h"
#include "app/trash/cleanup/cleanup_batch.h"

#include <algorithm>

namespace vlx {
namespace {

QString trashOnReplaceSentence() {
    return QStringLiteral("A file already there moves to the VLX trash, and Undo in Track Record puts it back.");
}

QString trashOffReplaceSentence() {
    return QStringLiteral("A file already there is deleted for good, because the trash is turned off.");
}

// Both restore questions take this sentence from here, so they promise the same fate for a
// replaced file.
QString replaceSentence(bool trashOn) {
    return trashOn ? trashOnReplaceSentence() : trashOffReplaceSentence();
}

// Only a count of exactly 1 is singular; 0 gives "0 preserved originals".
QString preservedOriginalNoun(int count) {
    return QStringLiteral("%1 preserved original%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace

// Features are listed in the order in which they first appear, so with the newest row first the
// most recently used feature leads. Rows from transcoder, manual_rename and transcoder give "3
// preserved original(s) — transcoder: 2 • manual_rename: 1". An empty list gives the total alone,
// without the dash.
QString preservedCountText(const std::vector<PreservedOriginal>& newestFirst) {
    QString text = QStringLiteral("%1 preserved original(s)").arg(newestFirst.size());
    if (newestFirst.empty()) return text;
    QStringList features;
    // Runs parallel to the feature list: the count at an index belongs to the feature at the same
    // index, so both must grow together.
    std::vector<int> counts;
    for (const PreservedOriginal& row : newestFirst) {
        const qsizetype at = features.indexOf(row.sourceFeature);
        if (at < 0) {
            features << row.sourceFeature;
            counts.push_back(1);
        } else {
            ++counts[static_cast<std::size_t>(at)];
        }
    }
    QStringList parts;
    for (qsizetype i = 0; i < features.size(); ++i) {
        parts << QStringLiteral("%1: %2").arg(features[i]).arg(counts[static_cast<std::size_t>(i)]);
    }
    return text + QStringLiteral(" — ") + parts.join(QStringLiteral(" • "));
}

QString preservedOnDiskText(int count) {
    return QStringLiteral("%1 preserved original(s) on disk").arg(count);
}

// Every division drops the remainder, so an age is never rounded up: 59 seconds give "0m ago", 119
// minutes give "1h ago" and 71 hours give "2d ago". Hours are used up to 47, and days begin at 48
// hours.
QString preservedAgeText(const QDateTime& createdAt, const QDateTime& now) {
    // A creation time later than now, for instance after a clock change, would give a negative
    // age; it is shown as "0m ago".
    const qint64 minutes = std::max<qint64>(0, createdAt.secsTo(now) / 60);
    // The largest unit has to be tested first, because any age over two days would also pass the
    // hour test.
    if (minutes >= 48 * 60) return QStringLiteral("%1d ago").arg(minutes / (24 * 60));
    if (minutes >= 60) return QStringLiteral("%1h ago").arg(minutes / 60);
    return QStringLiteral("%1m ago").arg(minutes);
}

ConfirmationText restoreOneConfirmation(const PreservedOriginal& row, bool trashOn) {
    // One arg call with three values fills all places in a single pass. With chained calls, a path
    // that itself contains "%2" would have that part replaced by the next value.
    const QString body = QStringLiteral(
                             "This puts the preserved copy:\n\n%1\n\nback at:\n\n%2\n\n%3 The preserved copy "
                             "leaves this list. A converted copy with a different name is not touched.")
                             .arg(row.preservedPath, row.originalPath, replaceSentence(trashOn));
    return {QStringLiteral("Restore preserved original?"), body, QStringLiteral("Restore")};
}

ConfirmationText deleteOneConfirmation(const PreservedOriginal& row, bool trashOn, int retentionDays) {
    return fileDeleteQuestion(
        fileNameOf(row.preservedPath),
        QStringLiteral("It leaves this list. The current file at %1 is not affected.").arg(row.originalPath), trashOn,
        retentionDays);
}

ConfirmationText restoreSelectedConfirmation(int count, bool trashOn) {
    // The same noun goes into the title and the button, so the two cannot show different counts.
    const QString noun = fileCountText(count);
    return {QStringLiteral("Restore %1?").arg(noun),
            QStringLiteral("Each selected preserved copy goes back to where its original was. ") +
                replaceSentence(trashOn) + QStringLiteral(" The preserved copies leave this list."),
            QStringLiteral("Restore %1").arg(noun)};
}

ConfirmationText deleteSelectedConfirmation(int count, bool trashOn) {
    const QString noun = preservedOriginalNoun(count);
    // Only the trash variant may mention Undo; the other has to say plainly that the files cannot
    // be brought back.
    if (trashOn) {
        return {
            QStringLiteral("Move %1 to the trash?").arg(noun),
            QStringLiteral("The selected files move to the VLX trash, and Undo in Track Record puts them back. They "
                           "leave this list. The current files they were kept for are not affected."),
            QStringLiteral("Move to the trash"), true};
    }
    return {QStringLiteral("Delete %1 permanently?").arg(noun),
            QStringLiteral("The trash is turned off, so the selected files are deleted for good. This cannot be "
                           "undone. The current files they were kept for are not affected."),
            QStringLiteral("Delete permanently"), true};
}

// Names the original path, not the copy, because the file at that place is the one a restore
// replaces.
CredentialPrompt restoreOneCredential(const PreservedOriginal& row) {
    return {QStringLiteral("Restoring replaces the file at %1. Enter your PIN or password to go ahead.")
                .arg(row.originalPath),
            QStringLiteral("Nothing was restored")};
}

CredentialPrompt deleteOneCredential(const PreservedOriginal& row) {
    return {QStringLiteral("Enter your PIN or password to delete %1.").arg(fileNameOf(row.preservedPath)),
            QStringLiteral("Nothing was deleted")};
}

CredentialPrompt restoreSelectedCredential() {
    return {QStringLiteral("Restoring replaces the files at their original places. Enter your PIN or password to go "
                           "ahead."),
            QStringLiteral("Nothing was restored")};
}

CredentialPrompt deleteSelectedCredential(int count) {
    return {QStringLiteral("Enter your PIN or password to delete %1.").arg(preservedOriginalNoun(count)),
            QStringLiteral("Nothing was deleted")};
}

// Gives the flag to set, not the present state. One unmarked row is enough for true, so a mixed
// selection is first marked as a whole, and false comes only when every row is already kept. With
// one kept row and two others the result is true. An empty selection gives false.
bool keepFlagForSelection(const std::vector<PreservedOriginal>& selected) {
    return std::any_of(selected.begin(), selected.end(),
                       [](const PreservedOriginal& row) { return !row.userMarkedKeep; });
}

// Expects the value about to be set, as keepFlagForSelection returns it: true offers to keep,
// false offers to drop the mark.
QString keepSelectionLabel(bool keep) {
    return keep ? QStringLiteral("Keep forever") : QStringLiteral("Drop keep forever");
}

QString keepSelectionTooltip(bool keep) {
    return keep ? QStringLiteral("Keep the selected files forever (skip auto-purge)")
                : QStringLiteral("Drop the keep-forever flag from the selected files");
}

QString deleteBatchLabel(int count) {
    return QStringLiteral("Deleting %1 from preserved originals").arg(fileCountText(count));
}

QString restoreBatchLabel(int count) {
    return QStringLiteral("Restoring %1 from preserved originals").arg(fileCountText(count));
}

QString keepBatchLabel(int count, bool keep) {
    return keep ? QStringLiteral("Keeping %1 forever").arg(fileCountText(count))
                : QStringLiteral("Dropping keep-forever on %1").arg(fileCountText(count));
}

// The verb completes "could not be …" and the past form opens a sentence, so the latter needs a
// capital. With 3 done, 2 failed, "restored" and "Restored", the title is "2 of 5 files could not
// be restored" and the follow-up "Restored 3. The rest were left where they are."
BatchResultNotice batchResultNotice(int done, int failed, const QString& verb, const QString& past) {
    // Tests the failures only, so a batch with nothing done and nothing failed is reported as a
    // success too.
    if (failed == 0) return {true, QStringLiteral("%1 %2").arg(past, fileCountText(done)), {}};
    const QString title = QStringLiteral("%1 of %2 files could not be %3").arg(failed).arg(done + failed).arg(verb);
    // With nothing done there is no "rest" to speak of, so the sentence refers to all the files.
    const QString followUp = done > 0 ? QStringLiteral("%1 %2. The rest were left where they are.").arg(past).arg(done)
                                      : QStringLiteral("They were left where they are.");
    return {false, title, followUp};
}

QString notRecordedTitle(int count) {
    return QStringLiteral("%1 moved to the trash without a Track Record entry").arg(fileCountText(count));
}

QString keptAsideTitle(int count) {
    return QStringLiteral("%1 that a restore replaced could not go to the trash").arg(fileCountText(count));
}

// The ending follows the count: "1 restore not saved", "2 restores not saved".
QString restoresNotSavedTitle(int count) {
    return QStringLiteral("%1 restore%2 not saved to Track Record")
        .arg(count)
        .arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString scanCompleteText(int registered, bool inList) {
    // Zero and any negative count get the same answer. The mention of the list is left out here
    // even when inList is true, since nothing was added to it.
    if (registered <= 0) return QStringLiteral("No new preserved originals found. The list is up to date.");
    QString text = QStringLiteral("Registered %1 file(s) found in _originals/ folders.").arg(registered);
    if (inList) text += QStringLiteral(" They will appear in the list above.");
    return text;
}

const std::vector<RetentionChoiceText>& retentionPromptChoices() {
    // Built on the first call and kept until the program ends, so references to its entries, such
    // as those from retentionChoiceText, stay valid. The number of days and the label are separate
    // values and have to be changed together; no number means the originals are never deleted
    // automatically.
    static const std::vector<RetentionChoiceText> choices = {
        {RetentionPromptChoice::sevenDays, 7, QStringLiteral("7 days"),
         QStringLiteral("Auto-delete originals after a week. Best for users with limited disk space who trust the "
                        "renamer.")},
        {RetentionPromptChoice::thirtyDays, 30, QStringLiteral("30 days"),
         QStringLiteral("A month of safety net before auto-cleanup. Catches mistakes you find later.")},
        {RetentionPromptChoice::ninetyDays, 90, QStringLiteral("90 days"),
         QStringLiteral("A full quarter — recommended if you tinker with naming rules and might want to revert further "
                        "back.")},
        {RetentionPromptChoice::forever, std::nullopt, QStringLiteral("Keep forever"),
         QStringLiteral("Never auto-delete. Originals surface as duplicates in the Stats Dashboard so you can clean up "
                        "on your own schedule. This is also what happens if you dismiss this prompt.")},
    };
    return choices;
}

// Takes for granted that the choice is in the list above. A new value of RetentionPromptChoice
// therefore needs an entry there before it is passed in.
const RetentionChoiceText& retentionChoiceText(RetentionPromptChoice choice) {
    const auto& choices = retentionPromptChoices();
    return *std::find_if(choices.begin(), choices.end(),
                         [choice](const RetentionChoiceText& text) { return text.choice == choice; });
}

// The result must read well after "from your" in retentionPromptText. An unknown feature becomes
// "operation", so its internal name does not appear in the sentence.
QString retentionFeaturePhrase(const QString& feature) {
    if (feature == QLatin1String("transcoder")) return QStringLiteral("transcode");
    if (feature == QLatin1String("audio_normalization")) return QStringLiteral("audio normalization");
    if (feature == QLatin1String("manual_rename")) return QStringLiteral("rename");
    return QStringLiteral("operation");
}

QString retentionPromptText(const QString& feature) {
    return QStringLiteral(
               "VLX just preserved the original file from your %1 so you can roll back if anything went "
               "wrong. How long should preserved originals stick around before they're auto-deleted?")
        .arg(retentionFeaturePhrase(feature));
}

CredentialPrompt retentionPromptCredential(const RetentionChoiceText& choice) {
    return {QStringLiteral("Deleting originals automatically after %1 needs your PIN or password.").arg(choice.label),
            QStringLiteral("Originals will be kept")};
}

QString retentionPromptRefusalDetail() {
    return QStringLiteral("You can choose a number of days later in Settings → Storage & Backups.");
}

// The order of the given features decides, and at most one is returned per call. If transcoder is
// answered, audio_normalization has no rows and manual_rename is unanswered with rows, the result
// is manual_rename.
std::optional<QString> firstPromptableFeature(const QStringList& features,
                                              const std::function<bool(const QString&)>& answered,
                                              const std::function<bool(const QString&)>& hasRows) {
    for (const QString& feature : features) {
        // hasRows is called only for a feature not yet answered, which spares the lookup for the
        // others.
        if (!answered(feature) && hasRows(feature)) return feature;
    }
    return std::nullopt;
}

// A negative number of days stands for no automatic deletion. The credential is needed only when a
// change turns deletion on: from -1 to 30 gives true, while 30 to 90 and 30 to -1 give false. A
// new value of 0 counts as turning it on.
bool retentionChangeNeedsCredential(int currentDays, int newDays) {
    return newDays >= 0 && currentDays < 0;
}

CredentialPrompt retentionChangeCredential(int days) {
    return {QStringLiteral("Deleting originals automatically after %1 days needs your PIN or password.").arg(days),
            QStringLiteral("Originals are still kept")};
}

// An unknown feature is shown under its own name, unlike in retentionFeaturePhrase. A new feature
// needs wording in both functions.
QString retentionRowLabel(const QString& feature) {
    if (feature == QLatin1String("transcoder")) return QStringLiteral("Transcoder originals");
    if (feature == QLatin1String("audio_normalization")) return QStringLiteral("Audio normalization originals");
    if (feature == QLatin1String("manual_rename")) return QStringLiteral("Manual rename undo originals");
    return feature;
}

// The parentheses around the choice of ending are needed, because + binds more tightly than ?:.
// One purged file with the trash on gives "1 original past the retention set in Settings → Storage
// & Backups moved to the trash.", followed by the Undo hint.
QString purgedOriginalsSummary(int count, bool trashOn) {
    return QStringLiteral("%1 original%2 past the retention set in Settings → Storage & Backups ")
               .arg(count)
               .arg(count == 1 ? QString() : QStringLiteral("s")) +
           (trashOn ? QStringLiteral("moved to the trash. Undo in Track Record puts one back.")
                    : QStringLiteral("deleted, because the trash is turned off."));
}

}  // namespace vlx
